#!/usr/bin/env bash
# Fails when a C++ file of the project is not in the layout of .clang-format, naming each line
# that would change. `clang-format -i FILE` puts a file in order.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
