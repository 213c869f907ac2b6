# Sourced by the read-back benchmarks: writes POCKET.TXT in the current directory, a rectangular
# pocket of about a million lines, with the wux given in $wux.
# Tool .25, vertical feed 10, vertical increment .001, horizontal feed 5, step-over .005, home
# (0, 0), end move 0: a 9 by 9 pocket 0.3 deep has 1750 rows in each of 300 layers.
printf ' .25          10            .001          5             .005          0             0             0 \r\n' >WUXPARAM.PAR
echo "writing the pocket with wux (this takes a while) ..."
printf 'POCKET\n7\n0,0\n9,9\n0\n.3\n0\n' | "$wux" >/dev/null
