#pragma once
// The rules the auto-tiling benchmarks measure: 64 rules of 3 x 3 over 4 hit values.
#include "stage/Stage.h"
#include "stage/TileRules.h"

#include <array>
#include <random>

inline constexpr uint8_t HitValues[] = {0, 1, 2, HitNone};

// 64 rules of 3 x 3: each names its centre and two or three of its neighbours (a value or all
// but one), the rest any value; each writes one of 4 chips, some weighted.
inline TTileRules SixtyFourRules()
{
    std::mt19937 random(64);
    TTileRules rules;
    for (int i = 0; i < 64; ++i) {
        TTileRule rule;
        rule.layer = i % 2 ? TLayerId::Fore : TLayerId::Back;
        rule.side = 3;
        rule.pattern.assign(9, TPatternToken{});
        rule.pattern[4] = {TPatternToken::TKind::Is, HitValues[i % 4]};
        const int named = 2 + int(random() % 2);
        for (int n = 0; n < named; ++n)
            rule.pattern[std::array{0, 1, 2, 3, 5, 6, 7, 8}[random() % 8]] = {
                random() % 3 ? TPatternToken::TKind::Is : TPatternToken::TKind::IsNot, HitValues[random() % 4]};
        for (int c = 0; c < 4; ++c)
            rule.chips.push_back(uint16_t(100 + 4 * i + c));
        if (i % 3 == 0)
            rule.weights = {5, 3, 1, 1};
        rules.rules.push_back(rule);
    }
    return rules;
}
