<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Bitmap</name>
    <message>
        <source>画像（%1 x %2 ピクセル）が BMP ファイルに書ける大きさ（4 GiB）を超えるため、ファイル %3 を作成できません</source>
        <translation>Cannot create file %3: the picture (%1 x %2 pixels) is larger than a BMP file can hold (4 GiB)</translation>
    </message>
    <message>
        <source>ファイル %1 は画像として読み込めません（%2）</source>
        <translation>File %1 cannot be read as a picture (%2)</translation>
    </message>
    <message>
        <source>ファイル %1 はパレット付きの画像（8ビット以下）ではありません</source>
        <translation>File %1 is not a picture with a palette (8 bits or fewer)</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1: %2
See &apos;%1 --help&apos;.
</source>
        <translation>%1: %2
See &apos;%1 --help&apos;.
</translation>
    </message>
    <message>
        <source>An editor for the stages of 2-D tile-based games.</source>
        <translation>An editor for the stages of 2-D tile-based games.</translation>
    </message>
    <message>
        <source>A stage data file to open.</source>
        <translation>A stage data file to open.</translation>
    </message>
    <message>
        <source>The map chip sheet to load first.</source>
        <translation>The map chip sheet to load first.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Displays help on commandline options.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unexpected argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Argument STAGE.dat is empty.</source>
        <translation>Argument STAGE.dat is empty.</translation>
    </message>
</context>
<context>
    <name>DataFile</name>
    <message>
        <source>ＩＤ認識エラー</source>
        <translation>Unknown file ID</translation>
    </message>
    <message>
        <source>サイズがずれています。</source>
        <translation>The size does not match.</translation>
    </message>
    <message>
        <source>マップチップが読み込まれていません</source>
        <translation>No chip sheet is loaded</translation>
    </message>
    <message>
        <source>ステージが大きすぎてこのエディタでは扱えません。</source>
        <translation>The stage is too large for this editor.</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>ファイル %1 は開けません</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <source>ファイル %1 を作成できません</source>
        <translation>Cannot create file %1</translation>
    </message>
</context>
<context>
    <name>FileWriter</name>
    <message>
        <source>ファイル %1 に書き込めません（%2）</source>
        <translation>Cannot write file %1 (%2)</translation>
    </message>
</context>
<context>
    <name>ImportV3</name>
    <message>
        <source>データのサイズがずれています。ver3データではありません。</source>
        <translation>The data size does not match. This is not version 3 data.</translation>
    </message>
</context>
<context>
    <name>RulesFile</name>
    <message>
        <source>pattern は 1、3、5 か 7 行で、どの行もその行数の字句の正方形です</source>
        <translation>pattern is a square of 1, 3, 5 or 7 rows, each of as many tokens as there are rows</translation>
    </message>
    <message>
        <source>pattern は文字列の配列です</source>
        <translation>pattern is an array of strings</translation>
    </message>
    <message>
        <source>pattern の %1 行目の字句「%2」は使えません（*、0 から 15、!0 から !15）</source>
        <translation>the token “%2” in row %1 of pattern is not allowed (*, 0 to 15, !0 to !15)</translation>
    </message>
    <message>
        <source>オブジェクトではありません</source>
        <translation>not an object</translation>
    </message>
    <message>
        <source>name は文字列です</source>
        <translation>name is a string</translation>
    </message>
    <message>
        <source>layer は background か foreground です</source>
        <translation>layer is background or foreground</translation>
    </message>
    <message>
        <source>chips は 1 個から %1 個のチップの配列です</source>
        <translation>chips is an array of 1 to %1 chips</translation>
    </message>
    <message>
        <source>チップ %1 はマップチップの %2 個の中にありません</source>
        <translation>chip %1 is not among the %2 map chips</translation>
    </message>
    <message>
        <source>weights はチップと同じ数の配列です</source>
        <translation>weights is an array of as many numbers as there are chips</translation>
    </message>
    <message>
        <source>重み %1 は 1 以上の整数ではありません</source>
        <translation>the weight %1 is not a whole number of 1 or more</translation>
    </message>
    <message>
        <source>当たり判定 %1 は 0 から 15 ではありません</source>
        <translation>the hit value %1 is not from 0 to 15</translation>
    </message>
    <message>
        <source>ルールファイル %1 は読み込めません: %2</source>
        <translation>The rules file %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>4 MiB を超えています</source>
        <translation>it is larger than 4 MiB</translation>
    </message>
    <message>
        <source>ルールファイル %1 は読み込めません: %2 行 %3 列: %4</source>
        <translation>The rules file %1 cannot be read: line %2, column %3: %4</translation>
    </message>
    <message>
        <source>%1 の形式ではありません</source>
        <translation>it is not in the %1 format</translation>
    </message>
    <message>
        <source>ルールが %1 個を超えています</source>
        <translation>it holds more than %1 rules</translation>
    </message>
    <message>
        <source>ルールファイル %1 は読み込めません: ルール %2: %3</source>
        <translation>The rules file %1 cannot be read: rule %2: %3</translation>
    </message>
    <message>
        <source>chipHits はチップ番号から当たり判定へのオブジェクトです</source>
        <translation>chipHits is an object from chip numbers to hit values</translation>
    </message>
    <message>
        <source>ルールファイル %1 は読み込めません: chipHits の %2: %3</source>
        <translation>The rules file %1 cannot be read: chipHits, %2: %3</translation>
    </message>
    <message>
        <source>版 %1 は新しすぎます（このエディタが読めるのは版 %2 まで）</source>
        <translation>version %1 is too new (this editor reads up to version %2)</translation>
    </message>
</context>
<context>
    <name>StepName</name>
    <message>
        <source>見取り図出力</source>
        <translation>Export map</translation>
    </message>
    <message>
        <source>ペン</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>前景と背景の入れ替え</source>
        <translation>Swap foreground and background</translation>
    </message>
    <message>
        <source>塗りつぶし</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>矩形塗りつぶし</source>
        <translation>Rectangle fill</translation>
    </message>
    <message>
        <source>切り取り</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>位置を保って貼り付け</source>
        <translation>Paste in place</translation>
    </message>
    <message>
        <source>移動</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>選択範囲を消去</source>
        <translation>Delete selection</translation>
    </message>
    <message>
        <source>サイズ変更</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>上に一行追加</source>
        <translation>Add row</translation>
    </message>
    <message>
        <source>左に一列追加</source>
        <translation>Add column</translation>
    </message>
    <message>
        <source>上の一行を削除</source>
        <translation>Remove row</translation>
    </message>
    <message>
        <source>左の一列を削除</source>
        <translation>Remove column</translation>
    </message>
    <message>
        <source>データ入力</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>読み込み直し</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>旧データ入力</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>データ出力</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>以前の作業を復元</source>
        <translation>Restore work</translation>
    </message>
    <message>
        <source>ルールを全体に適用</source>
        <translation>Apply Rules to the Whole Stage</translation>
    </message>
    <message>
        <source>直線</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>楕円</source>
        <translation>Ellipse</translation>
    </message>
</context>
<context>
    <name>TFileDialog</name>
    <message>
        <source>すべての画像 (%1)</source>
        <translation>All pictures (%1)</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>チップ：$0</source>
        <translation>Chip: $0</translation>
    </message>
    <message>
        <source>表示対象</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>前景を表示する</source>
        <translation>Foreground</translation>
    </message>
    <message>
        <source>当たり判定を表示する</source>
        <translation>Hit layer</translation>
    </message>
    <message>
        <source>背景を表示する</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>グリッドを表示する</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>前景編集時に背景網掛け</source>
        <translation>Hatch empty foreground</translation>
    </message>
    <message>
        <source>ステージの大きさ</source>
        <translation>Stage size</translation>
    </message>
    <message>
        <source>横画面</source>
        <translation>Wide</translation>
    </message>
    <message>
        <source>縦画面</source>
        <translation>High</translation>
    </message>
    <message>
        <source>サイズ変更</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>データ入出力</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>データ出力</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>データ入力</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>見取り図出力</source>
        <translation>Export map</translation>
    </message>
    <message>
        <source>旧データ入力</source>
        <translation>Import v3</translation>
    </message>
    <message>
        <source>表示位置変更</source>
        <translation>Move view</translation>
    </message>
    <message>
        <source>当たり判定チップ</source>
        <translation>Hit chips</translation>
    </message>
    <message>
        <source>マップチップ読み込み</source>
        <translation>Load chip sheet</translation>
    </message>
    <message>
        <source>特殊操作</source>
        <translation>Screens</translation>
    </message>
    <message>
        <source>上に一行追加</source>
        <translation>Add row</translation>
    </message>
    <message>
        <source>左に一列追加</source>
        <translation>Add column</translation>
    </message>
    <message>
        <source>ツール</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>編集対象</source>
        <translation>Edit layer</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>前景</source>
        <translation>Foreground</translation>
    </message>
    <message>
        <source>当たり判定</source>
        <translation>Hit</translation>
    </message>
    <message>
        <source>コピー(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>切り取り(&amp;X)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>貼り付け(&amp;P)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>キャンセル(&amp;Z)</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>datファイル(*.dat)|*.dat</source>
        <translation>Stage files (*.dat)|*.dat</translation>
    </message>
    <message>
        <source>ビットマップ (*.bmp)|*.bmp</source>
        <translation>Bitmap (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>(%1個目, %2個目) </source>
        <translation>(col %1, row %2) </translation>
    </message>
    <message>
        <source>(0個目, 0個目)</source>
        <translation>(col 0, row 0)</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>ruzev４ のバージョン情報</source>
        <translation>About ruzev４</translation>
    </message>
    <message>
        <source>ruzev４ %1
2-D タイルゲームのステージエディタ

Qt %2

ステージファイル: 識別子 4000、幅と高さ（ピクセル）、背景・前景・当たり判定の順に各セルを行ごとに（リトルエンディアン）</source>
        <translation>ruzev４ %1
A stage editor for 2-D tile games

Qt %2

Stage file: the identifier 4000, width and height (pixels), then every cell row by row for background, foreground and hit layer (little-endian)</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>最近使ったファイル(&amp;R)</source>
        <translation>&amp;Recent Files</translation>
    </message>
    <message>
        <source>以前の作業を復元(&amp;W)...</source>
        <translation>Restore Earlier &amp;Work...</translation>
    </message>
    <message>
        <source>旧データ取り込み(&amp;I)...</source>
        <translation>&amp;Import Version 3...</translation>
    </message>
    <message>
        <source>マップチップ読み込み(&amp;M)...</source>
        <translation>Load Chip Sheet (&amp;M)...</translation>
    </message>
    <message>
        <source>見取り図出力(&amp;E)...</source>
        <translation>&amp;Export Map...</translation>
    </message>
    <message>
        <source>終了(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>切り取り(&amp;T)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>全レイヤーをコピー(&amp;L)</source>
        <translation>Copy All &amp;Layers</translation>
    </message>
    <message>
        <source>位置を保って貼り付け(&amp;K)</source>
        <translation>Paste in Place (&amp;K)</translation>
    </message>
    <message>
        <source>選択範囲を消去(&amp;D)</source>
        <translation>&amp;Delete Selection</translation>
    </message>
    <message>
        <source>すべて選択(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
    <message>
        <source>選択解除(&amp;N)</source>
        <translation>Select &amp;None</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>拡大(&amp;I)</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message>
        <source>縮小(&amp;O)</source>
        <translation>Zoom &amp;Out</translation>
    </message>
    <message>
        <source>等倍(&amp;1)</source>
        <translation>Actual Size (&amp;1)</translation>
    </message>
    <message>
        <source>全体表示(&amp;W)</source>
        <translation>&amp;Whole Stage</translation>
    </message>
    <message>
        <source>自動保存: 失敗</source>
        <translation>Autosave: failed</translation>
    </message>
    <message>
        <source>ツール(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>左右反転(&amp;X)</source>
        <translation>Flip Left-Right (&amp;X)</translation>
    </message>
    <message>
        <source>上下反転(&amp;Y)</source>
        <translation>Flip Up-Down (&amp;Y)</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>（なし）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>一覧を消去(&amp;C)</source>
        <translation>&amp;Clear List</translation>
    </message>
    <message>
        <source>（名前なし）</source>
        <translation>(no name)</translation>
    </message>
    <message>
        <source>以前の作業を復元</source>
        <translation>Restore Earlier Work</translation>
    </message>
    <message>
        <source>復元する作業:</source>
        <translation>Work to restore:</translation>
    </message>
    <message>
        <source>表示倍率: 全体 (%1)</source>
        <translation>Zoom: whole (%1)</translation>
    </message>
    <message>
        <source>表示倍率: %1</source>
        <translation>Zoom: %1</translation>
    </message>
    <message>
        <source>言語</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>ルールを読み込む(&amp;O)...</source>
        <translation>&amp;Load Rules...</translation>
    </message>
    <message>
        <source>自動タイル(&amp;A)</source>
        <translation>&amp;Auto-Tile</translation>
    </message>
    <message>
        <source>ルールを全体に適用(&amp;G)</source>
        <translation>Apply Rules to the &amp;Whole Stage</translation>
    </message>
    <message>
        <source>ルールファイル (*.rules.json)|*.rules.json</source>
        <translation>Rules files (*.rules.json)|*.rules.json</translation>
    </message>
    <message>
        <source>以前の作業</source>
        <translation>earlier work</translation>
    </message>
    <message>
        <source>ルール: %1 個</source>
        <translation>Rules: %1</translation>
    </message>
    <message>
        <source>ルール編集(&amp;U)...</source>
        <translation>&amp;Edit Rules...</translation>
    </message>
    <message>
        <source>編集中のレイヤーを強調(&amp;H)</source>
        <translation>&amp;Highlight the Edit Layer</translation>
    </message>
    <message>
        <source>ランダム(&amp;D)</source>
        <translation>Ran&amp;dom</translation>
    </message>
</context>
<context>
    <name>TLongWork</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TRulesEditor</name>
    <message>
        <source>ルール編集</source>
        <translation>Edit Rules</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>複製</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>上へ</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下へ</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>チップを追加</source>
        <translation>Add Chips</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>レイヤー</source>
        <translation>Layer</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>前景</source>
        <translation>Foreground</translation>
    </message>
    <message>
        <source>ルールファイル (*.rules.json)|*.rules.json</source>
        <translation>Rules files (*.rules.json)|*.rules.json</translation>
    </message>
    <message>
        <source>重み</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>ルール %1</source>
        <translation>Rule %1</translation>
    </message>
    <message>
        <source>ルールは変更されています。保存しますか？</source>
        <translation>The rules have been changed. Save them?</translation>
    </message>
</context>
<context>
    <name>TToolTable</name>
    <message>
        <source>ペン(&amp;P)</source>
        <translation>&amp;Pen</translation>
    </message>
    <message>
        <source>範囲選択(&amp;S)</source>
        <translation>&amp;Select</translation>
    </message>
    <message>
        <source>塗りつぶし(&amp;F)</source>
        <translation>&amp;Fill</translation>
    </message>
    <message>
        <source>矩形塗りつぶし(&amp;R)</source>
        <translation>&amp;Rectangle Fill</translation>
    </message>
    <message>
        <source>直線(&amp;L)</source>
        <translation>Li&amp;ne</translation>
    </message>
    <message>
        <source>楕円(&amp;E)</source>
        <translation>Ell&amp;ipse</translation>
    </message>
</context>
<context>
    <name>WindowMessage</name>
    <message>
        <source>マップチップ画像の横サイズは256固定です</source>
        <translation>A chip sheet must be 256 pixels wide</translation>
    </message>
    <message>
        <source>マップチップ画像の縦サイズは2048以下に制限されています</source>
        <translation>A chip sheet may be at most 2048 pixels high</translation>
    </message>
    <message>
        <source>ステージの大きさが扱える範囲を超えています。</source>
        <translation>The stage size is beyond what the editor can handle.</translation>
    </message>
    <message>
        <source>ステージが大きすぎてデータファイルに書けません。</source>
        <translation>The stage is too large to write to a data file.</translation>
    </message>
    <message>
        <source>メモリが足りません。操作は行われませんでした。</source>
        <translation>Not enough memory. Nothing was done.</translation>
    </message>
    <message>
        <source>ファイル %1 は他のプログラムによって変更されました。読み込み直しますか？</source>
        <translation>File %1 was changed by another program. Load it again?</translation>
    </message>
    <message>
        <source>ファイル %1 は他のプログラムによって変更されています。上書きしますか？</source>
        <translation>File %1 has been changed by another program. Write over it?</translation>
    </message>
    <message>
        <source>ファイル %1 は他のプログラムによって削除されました。</source>
        <translation>File %1 was removed by another program.</translation>
    </message>
    <message>
        <source>%1 は読み込めません。ステージファイル (.dat) はウィンドウに、マップチップ画像 (.bmp, .png) はマップチップの一覧にドロップしてください。</source>
        <translation>%1 cannot be loaded. Drop stage files (.dat) on the window and chip sheets (.bmp, .png) on the chip palette.</translation>
    </message>
    <message>
        <source>ドロップできるファイルは一度に一つです。</source>
        <translation>Drop one file at a time.</translation>
    </message>
    <message>
        <source>前回、保存されずに終了した作業があります。復元しますか？</source>
        <translation>Work from last time was not saved. Restore it?</translation>
    </message>
    <message>
        <source>復元できる作業はありません。</source>
        <translation>There is no work to restore.</translation>
    </message>
    <message>
        <source>メモリが足りないため、前回の作業を復元できません。後で ファイル &gt; 以前の作業を復元… から復元できます。</source>
        <translation>Not enough memory to restore the work from last time. You can restore it later from File &gt; Restore Earlier Work...</translation>
    </message>
    <message>
        <source>作業の自動保存ができません（%1）。</source>
        <translation>Cannot save the work automatically (%1).</translation>
    </message>
    <message>
        <source>ファイル %1 が見つかりません。最近使ったファイルの一覧から外しました。</source>
        <translation>File %1 was not found. It was taken off the recent files.</translation>
    </message>
    <message>
        <source>クリップボードのデータが壊れているか大きすぎるため、貼り付けできません。</source>
        <translation>Cannot paste: the data on the clipboard is damaged or too large.</translation>
    </message>
    <message>
        <source>ステージは変更されています。保存しますか？</source>
        <translation>The stage has been changed. Save it?</translation>
    </message>
</context>
</TS>
