#!/bin/sh
# Deeper perft of the built-in variants against independent figures (node
# counts of fairy-stockfish; its piece letters translated to this engine's).
#
#   bench/variant-perft.sh [PATH-TO-zelvo-perft]
#
# Known rule differences from that engine (the figures below avoid them):
# - Burmese chess: it also drops the non-Rook pieces on the own first rank
#   (start position 88 moves there, 56 here) and promotes a pawn standing on a
#   promotion square to a Ferz once the Ferz is gone; here pawns never
#   promote. The last Burmese position is therefore compared to depth 2.
# - Berolina, Spartan, Maharaja and Indian Grand chess are not played by it:
#   their figures are counted by hand (depth 1 and 2).
perft=${1:-build/zelvo-perft}
[ -x "$perft" ] || { echo "no perft tool at $perft" >&2; exit 2; }
fails=0
check() {  # variant depth nodes [fen]
    variant=$1 depth=$2 nodes=$3
    shift 3
    got=$("$perft" "$variant" "$depth" "$@" | sed -n "s/^perft $depth //p")
    if [ "$got" = "$nodes" ]; then
        echo "ok   $variant $depth $nodes ${1:-start}"
    else
        echo "FAIL $variant $depth expected $nodes got ${got:-nothing} ${1:-start}"
        fails=$((fails + 1))
    fi
}

# start positions
check capablanca 4 805128
check gothic 4 808984
check 10x8+0_janus 4 772074
check grand 4 15921643
check shatranj 4 68122
check makruk 4 273026
check courier 4 500337
check xiangqi 4 3290240
check knightmate 4 139774
check amazon 4 318185
check pocketknight 4 3071267
check burmese 2 3136
check berolina 2 900
check spartan 2 640
check maharaja 1 22
check "Indian Grand" 2 576

# positions from deeper in a game
check capablanca 4 725018 "r4k3r/10/10/10/10/8b1/10/R4K3R w KQkq - 0 1"
check capablanca 4 794770 "r4k3r/pppp1ppppp/10/10/10/10/PPPPP1PPPP/R4K3R b KQkq - 0 1"
check capablanca 4 535308 "1r2k5/P8p/10/10/10/10/p9/1R2K4R w - - 0 1"
check capablanca 4 2271153 "rnabqkbcnr/ppppp1pppp/10/10/4Pp4/10/PPPP1PPPPP/RNABQKBCNR b KQkq e3 0 1"
check gothic 4 708676 "r4k3r/2P7/10/10/10/10/7p2/R4K3R w KQkq - 0 1"
check janus 4 153594 "r3k4r/10/10/10/10/6b3/10/R3K4R w KQkq - 0 1"
check janus 4 902384 "r3k4r/1P8/10/10/10/10/8p1/R3K4R b KQkq - 0 1"
check grand 4 6402 "k9/2P7/1P8/10/10/10/10/10/10/4K2RR1 w - - 0 1"
check shatranj 4 1614 "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1"
check makruk 4 1870 "4k3/8/8/2P5/5p2/8/8/4K3 w - - 0 1"
check courier 4 2113 "5k6/1P10/12/12/12/12/9p2/5K6 w - - 0 1"
check xiangqi 4 13456 "4k4/9/9/9/4c4/9/4H4/9/9/4K4 w - - 0 1"
check xiangqi 4 59 "3k5/9/9/9/9/9/9/9/4A4/4K4 w - - 0 1"
check xiangqi 4 2923 "4k4/4a4/9/9/9/9/9/9/4R4/3K5 w - - 0 1"
check knightmate 4 4536 "4n3/1P6/8/8/8/8/6p1/4N3 w - - 0 1"
check amazon 4 63315 "4k3/1P6/8/8/8/8/6p1/R3K2R w KQ - 0 1"
check pocketknight 4 650280 "4k3/8/8/8/8/8/8/4R1K1[Nn] b - - 0 1"
check pocketknight 4 4306257 "r3k3/8/8/8/8/8/8/R3K3[Nn] w Qq - 0 1"
check capablanca 4 2840646 "rn1bqkb1nr/p3pppppp/1c2a5/1ppp6/2P2P4/1B1C3P2/PP1P1KP1PP/RNA2QB1NR w kq - 1 13"
check capablanca 4 4363972 "rn1b1kbQ1r/1p2qp3p/1Bp3p1p1/p2p6/P6pP1/Na3pP2P/1PPPP2PC1/R1ABK3NR w - - 0 26"
check gothic 4 9026902 "rnbq1k1bnr/pp3ppppp/3a5C/2ppp2c2/2P1P5/3P1A2PP/PP2QPPP2/RNB2K1BNR w KQkq - 1 13"
check gothic 4 249525 "1rb2k1b2/p2n1p1prp/2p2P2pA/4p5/1Pp4N2/3P1KP3/P2P2a1PP/RNBQC3R1 w - - 0 26"
check janus 4 5972531 "r1nbkqb1r1/pppjp1ppp1/3p1pnJ2/3PP5/1Q8/J4B4/PPP2P1PPP/R1N1K1BN1R w KQq - 3 13"
check janus 4 6027388 "2rbq3b1/pp1kpp4/1n4j1pr/2pJ2p1np/3P1jPpPP/PN2B1QP2/1PP1P4R/R2BK5 w Q - 3 26"
check grand 4 12530716 "rm4r3/1nbqk2b2/pp1pp1pp1p/5p2pn/2p2c4/PPP7/6P3/2QPPP1PPP/1NB1KMC1N1/2R3B2R w - - 1 13"
check grand 4 9870176 "2r4r2/1nbqk1c1n1/pp1p2ppb1/4p3p1/2p3Pm1p/P3PpRP1N/2N2P3P/1PPP4P1/2BK6/2Q1RC2B1 w - - 3 26"
check shatranj 4 220868 "1nek1e1r/rpp1ppp1/2f2n1p/p7/3pP1P1/P2P3E/1PP2P1P/RN1KF1NR w - - 0 13"
check shatranj 4 362818 "r4en1/1ppPkp1r/p3p1p1/3p4/N3P1Pp/P2PFP1P/R1P4R/2EK1EN1 w - - 0 26"
check makruk 4 369352 "1n1m2nr/r2ss2k/1pp2p1p/p2pp1P1/2PP4/PP2P1PP/3SK3/RN2MSNR w - - 2 13"
check makruk 4 137704 "2sm2r1/1r1k4/1pp3np/p1Pps1p1/P2R2P1/N1PP1S1P/3m3R/2KS2N1 w - - 0 26"
check courier 4 1391002 "rnebmkw1b1n1/2p1pp2pppr/1p1p3p3e/p6f3p/P5Pp3P/3P1P1PP3/1PP1P4PPR/RNEBMKW1BEN1 w - - 1 13"
check courier 4 1989814 "2eb1mw5/1ppp1p1p1b2/r1n1p2kfp1r/P5p1p1pp/P5P1PN1P/4PPPE1P2/R1PP3B2P1/1NEBMK2W2R w - - 3 26"
check xiangqi 4 2391956 "1reak1eh1/4a3r/4c4/2p6/p5p2/2H1P3p/P1P2CP2/1c2E4/4K4/R2A1AEHR w - - 2 13"
check xiangqi 4 1014097 "2ea1aeR1/4krr2/2h3h2/4p1p1p/1Pp6/2E1P1P1C/2P5P/C3K3E/9/RH1A1A3 w - - 9 26"
check knightmate 4 908480 "rkb2k1r/pp1pqppn/2p1p2p/6b1/3PP1PP/P1P2P2/1P1QB3/RKB1N1KR w Q - 1 13"
check knightmate 4 1537547 "1k5r/2rp1qb1/2bn4/ppp1p2p/4PQpP/PP1P2K1/RBP2PP1/1K2R1N1 w - - 3 26"
check amazon 4 936958 "1rb2br1/pp1pkp1p/1app2p1/P3n3/7P/3PPN1R/RPP1P3/1NB1KB2 w - - 5 13"
check amazon 4 933843 "rk2nb1r/8/1p1N2p1/nb2pP1p/7P/Pp2R2B/2PKPP2/R1B3N1 w - - 1 26"
check pocketknight 4 1566115 "1nbqkb1r/rppp4/1N2pp1n/P5P1/1Pn4p/2B5/2PPPPP1/R2QKBNR[] w KQk - 0 13"
check pocketknight 4 283445 "1rb1k3/p2pb3/nq1p4/1p4pr/N2pnpQ1/1P2P2B/PBPK1N1P/1R5R[] w - - 0 26"
check burmese 4 40218 "4r3/n5ne/fek1pppp/pppp4/4PPPP/PPPP2EN/1FK1E2N/2R5[Rr] w - - 14 8"
check burmese 4 566837 "1k2f1nr/3ne2e/5ppp/pp1PpP2/3r2PP/Pp1PE3/2N3FN/1ERK3R[] w - - 0 19"
check burmese 4 1179996 "5ren/f3e1n1/kr2p3/2p2ppp/P2FPPPP/P1EP1R1N/4E3/R1N1K3[] w - - 3 29"
check burmese 2 56 "1f5k/1r1e4/1Pe1Pppr/p1PPp3/7K/P2PN3/1n1E3E/R3N3[] w - - 0 36"

[ "$fails" -eq 0 ] && echo "all figures agree" || echo "$fails figures differ"
[ "$fails" -eq 0 ]
