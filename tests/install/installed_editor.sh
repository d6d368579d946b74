#!/usr/bin/env bash
# The installed editor: `cmake --install` into a scratch DESTDIR, the editor started from another
# folder with a stage and the sample sheet on its command line. "HitChip.bmp" is found through
# the data folder (the hit palette shows it) and the stage is in the view.
set -euo pipefail
build=$(realpath "$1")
close_window=$2
. "$(dirname "$0")/../e2e/xsession.sh"
in_x_server "$0" "$@"
make_work_dir
root=$WORK/root
DESTDIR=$root cmake --install "$build" --prefix /usr --strip > "$WORK/install.log"
exe=$root/usr/bin/ruzev4
data=$root/usr/share/ruzev4
for file in "$exe" "$root/usr/bin/ruzev4-tool" "$root/usr/libexec/ruzev4/didovuvider-ask" \
            "$data/HitChip.bmp" "$data/SampleChips.bmp" "$data/SampleStage.dat"; do
  [ -f "$file" ] || { echo "not installed: ${file#"$root"}"; exit 1; }
done
# Nothing installed names the build folder (debug information aside, stripped here).
if grep -rlF "$build" "$root" > /dev/null; then echo "an installed file names the build folder"; exit 1; fi

# A stage of one screen whose background is chip 17 of the sample sheet in every cell.
perl -e 'print pack("l<3", 4000, 256, 224), pack("v*", (17) x 224, (0xFFFF) x 224), "\x0f" x 224' > "$WORK/dirt.dat"
mkdir "$WORK/elsewhere"
start_editor "$exe" "$WORK/elsewhere" "$WORK/dirt.dat" --sheet "$data/SampleChips.bmp"
sleep 0.5
import -window "$WID" "$WORK/window.png"
close_editor "$close_window"

# differing_pixels GEOMETRY PICTURE [PICTURE_GEOMETRY]: pixels of the window's part that differ.
differing_pixels() {
  convert "$WORK/window.png" -crop "$1" +repage "$WORK/part.png"
  convert "$2" -crop "${3:-$1}" +repage -type TrueColor "$WORK/expected.png"
  compare -metric AE "$WORK/part.png" "$WORK/expected.png" null: 2>&1 || true
}
hits=$(differing_pixels 256x16+541+$((324 + CLIENT_TOP)) "$data/HitChip.bmp" 256x16+0+0)   # "当たり判定チップ" at (537, 308), image at (4, 16)
[ "$hits" = "0" ] || { echo "the hit palette differs from HitChip.bmp in $hits pixels"; exit 1; }
# Cell (5, 3) of the view: the scroll box at (4, 4), its one-pixel frame, the image at (1, 1).
# (Positions in the window are the client area's, below the menu bar.)
cell=$(differing_pixels 16x16+$((6 + 16 * 5))+$((6 + 16 * 3 + CLIENT_TOP)) "$data/SampleChips.bmp" 16x16+16+16)
[ "$cell" = "0" ] || { echo "cell (5, 3) of the view differs from chip 17 in $cell pixels"; exit 1; }
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "installed editor: hit chips from the data folder, the stage of the command line in the view"
