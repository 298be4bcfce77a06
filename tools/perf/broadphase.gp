# Trigger detection per step against colliders, log-log, from the medians
# tools/perf/report.py writes (columns: colliders, then one per world).
#   gnuplot -e "data='FILE'; out='PNG'" tools/perf/broadphase.gp
set terminal pngcairo size 900,560 font "DejaVu Sans,11"
set output out
set title "Trigger detection: one step, same boxes, same moves"
set xlabel "colliders"
set ylabel "time per step (µs, median)"
set logscale xy
set format y "%g"
set xrange [70:14000]
set xtics (100, 300, 1000, 3000, 10000)
set key top left
set grid
plot data using 1:2 with linespoints lw 3 pt 7 title "ours (whole job)", \
     data using 1:3 with linespoints pt 5 title "Bullet btDbvtBroadphase", \
     data using 1:4 with linespoints pt 9 title "Bullet bt32BitAxisSweep3", \
     data using 1:5 with linespoints dt 2 pt 4 title "Bullet Dbvt + exact test + events", \
     data using 1:6 with linespoints dt 2 pt 8 title "Bullet Sweep + exact test + events", \
     data using 1:7 with linespoints dt 3 pt 6 title "Bullet Dbvt, still boxes marked static", \
     data using 1:8 with linespoints dt 3 pt 10 title "Bullet Sweep, still boxes marked static"
