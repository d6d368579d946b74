#pragma once
// How a load of a stage file ends.

enum class TLoadResult {
    Ok,
    IdError, // "ＩＤ認識エラー"
    SizeError, // "サイズがずれています。" (or, for the version-3 import, its own text)
    NoSheet, // "マップチップが読み込まれていません"
    TooLarge, // "ステージが大きすぎてこのエディタでは扱えません。": a sound file of a stage beyond the editor's range
};
