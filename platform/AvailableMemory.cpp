#include "platform/AvailableMemory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A limit from here up stands for none: cgroup v1 writes "no limit" as the largest page-aligned
// 63-bit number, far beyond any machine.
constexpr int64_t Unlimited = int64_t(1) << 60;

void KeepLeast(std::optional<int64_t>& least, std::optional<int64_t> bytes)
{
    if (bytes && (!least || *bytes < *least))
        least = bytes;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool Contains(const std::vector<std::string_view>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The file's first word as a count of bytes; nothing when the file cannot be read or the word is
// no such count (cgroup v2 writes "max" for no limit).
std::optional<int64_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file);
    std::string word;
    if (!(in >> word))
        return std::nullopt;
    int64_t bytes = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, bytes);
    if (error != std::errc() || stop != end || bytes < 0)
        return std::nullopt;
    return bytes;
}

std::optional<int64_t> MemAvailable(const fs::path& meminfo)
{
    std::ifstream in(meminfo);
    for (std::string line; std::getline(in, line);) {
        constexpr std::string_view Key = "MemAvailable:";
        if (line.rfind(Key, 0) != 0)
            continue;
        const std::string_view value = std::string_view(line).substr(Key.size());
        const size_t digits = value.find_first_not_of(' ');
        int64_t kilobytes = 0;
        if (digits == std::string_view::npos ||
            std::from_chars(value.data() + digits, value.data() + value.size(), kilobytes).ec != std::errc() ||
            kilobytes < 0 || kilobytes > Unlimited / 1024)
            return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}

// What the processes of one group may still take: its limit less its usage, never below 0; its
// limit alone when the usage cannot be read; nothing when it has no limit.
std::optional<int64_t> RoomIn(const TMemoryGroup& group)
{
    const std::optional<int64_t> limit = ReadBytes(group.LimitFile());
    if (!limit || *limit >= Unlimited)
        return std::nullopt;
    const std::optional<int64_t> usage = ReadBytes(group.UsageFile());
    return usage ? std::max<int64_t>(*limit - *usage, 0) : *limit;
}

// mountinfo writes a space, a tab, a line feed or a backslash in a path as "\" and three octal
// digits.
std::string Unescaped(std::string_view field)
{
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            text += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// A mount of a hierarchy that can limit memory: the version 2 one, or a version 1 one with the
// memory controller. `root` is the group shown at the mount point.
struct TMount {
    std::string root;
    std::string point;
    bool version2 = false;
};

std::vector<TMount> MemoryMounts(const fs::path& mountinfo)
{
    std::vector<TMount> mounts;
    std::ifstream in(mountinfo);
    for (std::string line; std::getline(in, line);) {
        // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
        const std::vector<std::string_view> fields = Split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (dash - fields.begin() < 6 || fields.end() - dash < 4)
            continue;
        const std::string_view type = dash[1], options = dash[3];
        if (type == "cgroup2" || (type == "cgroup" && Contains(Split(options, ','), "memory")))
            mounts.push_back({Unescaped(fields[3]), Unescaped(fields[4]), type == "cgroup2"});
    }
    return mounts;
}

// The names leading from `root` down to `group`, both paths of the hierarchy; nothing when
// `group` does not lie below `root`.
std::optional<std::vector<std::string_view>> NamesBelow(std::string_view group, std::string_view root)
{
    if (root != "/") {
        if (group.rfind(root, 0) != 0 || (group.size() > root.size() && group[root.size()] != '/'))
            return std::nullopt;
        group.remove_prefix(root.size());
    }
    std::vector<std::string_view> names;
    for (const std::string_view name : Split(group, '/')) {
        if (name == "..")
            return std::nullopt; // a group outside the part of the hierarchy this system sees
        if (!name.empty() && name != ".")
            names.push_back(name);
    }
    return names;
}

// The group at `path` in a hierarchy and every group above it that its mounts show.
void AddGroupsOf(std::vector<TMemoryGroup>& groups, std::string_view path, const std::vector<TMount>& mounts,
    const fs::path& root, bool version2)
{
    const TMount* first = nullptr;
    const TMount* best = nullptr;
    std::vector<std::string_view> names;
    for (const TMount& mount : mounts) {
        if (mount.version2 != version2)
            continue;
        if (!first)
            first = &mount;
        const auto below = NamesBelow(path, mount.root);
        if (below && (!best || mount.root.size() > best->root.size())) {
            best = &mount;
            names = *below;
        }
    }
    if (!best)
        best = first;
    if (!best)
        return;
    // Down from the mount's root, each inserted before the one above it: the own group first.
    fs::path folder = root / fs::path(best->point).relative_path();
    const auto top = std::ptrdiff_t(groups.size());
    groups.push_back({folder, version2});
    for (const std::string_view name : names)
        groups.insert(groups.begin() + top, TMemoryGroup{folder /= name, version2});
}

} // namespace

std::vector<TMemoryGroup> MemoryGroupsIn(const fs::path& proc, const fs::path& root)
{
    std::vector<TMemoryGroup> groups;
    const std::vector<TMount> mounts = MemoryMounts(proc / "self" / "mountinfo");
    std::ifstream in(proc / "self" / "cgroup");
    for (std::string line; std::getline(in, line);) {
        // HIERARCHY-ID:CONTROLLERS:PATH; version 2 is hierarchy 0 with no controllers listed.
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string_view id = std::string_view(line).substr(0, first);
        const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
        const bool version2 = id == "0" && controllers.empty();
        if (version2 || Contains(Split(controllers, ','), "memory"))
            AddGroupsOf(groups, std::string_view(line).substr(second + 1), mounts, root, version2);
    }
    return groups;
}

std::optional<int64_t> AvailableMemoryIn(const fs::path& proc, const fs::path& root)
{
    std::optional<int64_t> least = MemAvailable(proc / "meminfo");
    for (const TMemoryGroup& group : MemoryGroupsIn(proc, root))
        KeepLeast(least, RoomIn(group));
    return least;
}

void CheckMemoryFor(int64_t bytes)
{
    if (const std::optional<int64_t> available = AvailableMemory(); available && bytes > *available)
        throw std::bad_alloc();
}

std::optional<int64_t> AvailableMemory()
{
    if (AvailableMemoryHook)
        return AvailableMemoryHook();
    return AvailableMemoryIn("/proc", "/");
}
