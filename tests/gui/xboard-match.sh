#!/bin/sh
# Plays zelvo under the real xboard GUI, headless under Xvfb, in match mode
# against another xboard engine, saves the games as PGN and fails unless
# every game ended normally (no illegal move, time forfeit, crash or stall).
# The variants' matches run side by side.
#
# usage: xboard-match.sh [options] ENGINE
#   -g N        games per variant (default 2, colours alternate)
#   -v "A B"    xboard variant names (default "normal capablanca"); a name
#               written VARIANT@FILE plays that variant from the FEN lines of
#               FILE, each position twice with the colours swapped
#   -t TC       minutes (or MM:SS) per time control (default 1)
#   -m N        moves per time control (default 40)
#   -s TIME     a fixed time per move instead, minutes or MM:SS (xboard's
#               -st; default none)
#   -a N        adjudicate a draw after N moves, 0 never (default 100)
#   -o CMD      opponent engine command (default fairymax)
#   -O N        the opponent's time divided by N (default 1, equal time)
#   -b WxH      board size for the GUI's variant (e.g. 10x10 with -v fairy)
#   -d DIR      where the PGN and the logs go (default a new temporary dir)
#   -l SECONDS  bound for each variant's match (default 1500)
#   -p          let the engines ponder
#   -L          legality testing off (the GUI then takes any move)
#   -e OPTIONS  engine options, "name=value,name=value" (each engine takes its own)
#   -i          install xboard, xvfb and the opponent with apt-get when missing
set -u

usage() { sed -n '2,25p' "$0" >&2; exit 2; }

games=2
variants="normal capablanca"
tc=1
mps=40
search_time=
draw_moves=100
opponent=fairymax
odds=1
board=
dir=
limit=1500
install=0
ponder=false
legality=true
engine_options=
while getopts g:v:t:m:s:a:o:O:b:d:l:piLe: opt; do
    case $opt in
    g) games=$OPTARG ;;
    v) variants=$OPTARG ;;
    t) tc=$OPTARG ;;
    m) mps=$OPTARG ;;
    s) search_time=$OPTARG ;;
    a) draw_moves=$OPTARG ;;
    o) opponent=$OPTARG ;;
    O) odds=$OPTARG ;;
    b) board=$OPTARG ;;
    d) dir=$OPTARG ;;
    l) limit=$OPTARG ;;
    p) ponder=true ;;
    L) legality=false ;;
    e) engine_options=$OPTARG ;;
    i) install=1 ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || usage
engine=$(readlink -f "$1")
[ -x "$engine" ] || { echo "xboard-match: no engine at $1" >&2; exit 2; }

PATH=$PATH:/usr/games
export PATH
need=
command -v xboard >/dev/null 2>&1 || need="$need xboard"
command -v xvfb-run >/dev/null 2>&1 || need="$need xvfb"
command -v "${opponent%% *}" >/dev/null 2>&1 || need="$need ${opponent%% *}"
if [ -n "$need" ]; then
    [ $install -eq 1 ] || { echo "xboard-match: missing$need (run with -i to install)" >&2; exit 2; }
    apt-get install -y $need >/dev/null 2>&1 ||
        { apt-get update >/dev/null && apt-get install -y $need >/dev/null; } ||
        { echo "xboard-match: cannot install$need" >&2; exit 2; }
fi

[ -n "$dir" ] || dir=$(mktemp -d /tmp/xboard-match.XXXXXX)
mkdir -p "$dir"
dir=$(readlink -f "$dir")

# The opponent hears every line but "computer": fairymax 5.0b crashes on that
# line in about half of its runs (a segmentation fault before the first move),
# and the line only tells an engine that its opponent is a program. SIGINT,
# which xboard sends engines without "sigint=0", must not end the filter.
cat >"$dir/opponent.sh" <<EOF
#!/bin/sh
trap '' INT
grep --line-buffered -v '^computer\$' | exec $opponent
EOF
chmod +x "$dir/opponent.sh"

# The name of a match: the xboard variant, and the FEN file's name when it has one.
match_name() {
    f=${1#*@}
    f=$(basename "$f")
    case $1 in *@*) echo "${1%%@*}-${f%.*}" ;; *) echo "$1" ;; esac
}

# Plays one variant's match; its verdict goes to $dir/$variant.report and
# its status (0 good) to $dir/$variant.status.

play_variant() {
    variant_and_file=$1
    xvariant=${variant_and_file%%@*}
    variant=$(match_name "$variant_and_file")
    set --
    if [ "$variant_and_file" != "$xvariant" ]; then
        fens=$(readlink -f "${variant_and_file#*@}")
        if [ ! -s "$fens" ]; then
            echo "xboard-match: $variant: no FEN file ${variant_and_file#*@}" >"$dir/$variant.report"
            echo 1 >"$dir/$variant.status"
            return
        fi
        set -- -loadPositionFile "$fens" -loadPositionIndex -2
    fi
    if [ -n "$board" ]; then
        set -- "$@" -boardWidth "${board%x*}" -boardHeight "${board#*x}"
    fi
    [ -z "$search_time" ] || set -- "$@" -st "$search_time"
    pgn=$dir/$variant.pgn
    log=$dir/$variant.debug
    report=$dir/$variant.report
    bad=0
    rm -f "$pgn" "$log"
    : >"$report"
    # HOME in the run directory keeps the user's xboard settings out of it
    HOME=$dir timeout -k 10 "$limit" xvfb-run -a -s "-screen 0 1280x1024x24" xboard \
        -fcp "$engine" -fd "$dir" -scp "$dir/opponent.sh" -sd "$dir" \
        -variant "$xvariant" "$@" -matchGames "$games" -tc "$tc" -mps "$mps" -secondTimeOdds "$odds" \
        -adjudicateDrawMoves "$draw_moves" \
        -saveGameFile "$pgn" -popupExitMessage false -popupMoveErrors false \
        -saveSettingsOnExit false -ponderNextMove "$ponder" -autoCallFlag true \
        -testClaims true -testLegality "$legality" -firstOptions "$engine_options" -secondOptions "$engine_options" \
        -debugMode true -debugfile "$log" \
        >"$dir/$variant.xboard.out" 2>&1
    rc=$?
    if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
        echo "xboard-match: $variant: the match did not finish within $limit s" >>"$report"
        bad=1
    fi
    if [ ! -s "$pgn" ]; then
        echo "xboard-match: $variant: no games saved (xboard exit $rc)" >>"$report"
        echo 1 >"$dir/$variant.status"
        return
    fi
    # the comment before each result token, the PGN joined into one line
    endings=$(tr '\n' ' ' <"$pgn" | grep -o -E '(\{[^}]*\} *)?(1-0|0-1|1/2-1/2|\*) *(\[Event|$)' |
        sed -E 's/ *(\[Event)? *$//')
    played=$(printf '%s\n' "$endings" | grep -c -E '(1-0|0-1|1/2-1/2|\*)$')
    if [ "$played" -ne "$games" ]; then
        echo "xboard-match: $variant: $played of $games games saved" >>"$report"
        bad=1
    fi
    # one line a game: white|black|ending (zelvo's name starts "Zelvo")
    grep -E '^\[(White|Black) ' "$pgn" | sed -E 's/^\[[A-Za-z]+ "(.*)"\]$/\1/' | paste -d '|' - - >"$dir/$variant.players"
    printf '%s\n' "$endings" >"$dir/$variant.endings"
    paste -d '|' "$dir/$variant.players" "$dir/$variant.endings" >"$dir/$variant.games"
    # a game the opponent lost on its clock says nothing against zelvo (the
    # opponent may be slow on a loaded machine); zelvo's own forfeit fails
    abnormal=$(awk -F'|' -v v="$variant" '
        { e = tolower($3) }
        e ~ /(white|black) wins on time/ {
            loser = (e ~ /white wins/) ? $2 : $1
            if (loser !~ /^Zelvo/) { print "xboard-match: " v ": opponent lost on time: " $3 > "/dev/stderr"; next }
        }
        e ~ /\*$|time|illegal|error|stall|exit|crash|forfeit|disconnect|abort|killed|flag/ { print $3 }' \
        "$dir/$variant.games" 2>>"$report")
    if [ -n "$abnormal" ]; then
        echo "xboard-match: $variant: abnormal game end: $abnormal" >>"$report"
        bad=1
    fi
    # refused or illegal moves and lost engines also show in the GUI's log
    if grep -E 'exited unexpectedly|rejected by|Forfeit due to illegal|Illegal move "' "$log" >>"$report"; then
        echo "xboard-match: $variant: the GUI reported the above" >>"$report"
        bad=1
    fi
    # the score of zelvo
    awk -F'|' -v v="$variant" '
        { r = $3; sub(/.* /, "", r); printf "    %s - %s: %s\n", $1, $2, $3
          w = (r == "1-0") ? 1 : (r == "0-1") ? 0 : 0.5
          if ($1 ~ /^Zelvo/) z += w; else if ($2 ~ /^Zelvo/) z += 1 - w
          n++ }
        END { printf "xboard-match: %s: zelvo scored %s of %d\n", v, z + 0, n }' "$dir/$variant.games" >>"$report"
    echo $bad >"$dir/$variant.status"
}

names=
for variant_and_file in $variants; do
    names="$names $(match_name "$variant_and_file")"
    play_variant "$variant_and_file" &
    sleep 3  # lets each xvfb-run claim its display before the next looks
done
wait

status=0
for variant in $names; do
    cat "$dir/$variant.report" 2>/dev/null
    [ "$(cat "$dir/$variant.status" 2>/dev/null)" = 0 ] || status=1
done
echo "xboard-match: games and logs in $dir"
exit $status
