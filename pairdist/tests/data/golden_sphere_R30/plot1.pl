 set noclip points
 set clip one
 set noclip two
 set bar 1.000000
 set xdata
 set ydata
 set zdata
 set x2data
 set y2data
 set boxwidth
 set dummy x,y
 set format x "%g"
 set format y "%g"
 set format x2 "%g"
 set format y2 "%g"
 set format z "%g"
 set angles radians
 set nogrid
 set key title ""
 set nolabel
 set noarrow
 unset style line
 set nologscale
 set offsets 0, 0, 0, 0
 set pointsize 1
 set encoding default
 set nopolar
 set noparametric
 set view 60, 30, 1, 1
 set samples 100, 100
 set isosamples 10, 10
 set surface
 set nocontour
 set clabel '%8.3g'
 set mapping cartesian
 set nohidden3d
 set cntrparam order 4
 set cntrparam linear
 set cntrparam levels auto 5
 set cntrparam points 5
 set style data points
 set style function lines
 set xzeroaxis lt -2 lw 1.000
 set x2zeroaxis lt -2 lw 1.000
 set yzeroaxis lt -2 lw 1.000
 set y2zeroaxis lt -2 lw 1.000
 set tics in
 set ticslevel 0.5
 set tics scale 1, 0.5
 set mxtics default
 set mytics default
 set mx2tics default
 set my2tics default
 set xtics border mirror norotate autofreq
 set ytics border mirror norotate autofreq
 set ztics border nomirror norotate autofreq
 set nox2tics
 set noy2tics
 set rrange [ * : * ] noreverse nowriteback
 set trange [ * : * ] noreverse nowriteback
 set urange [ * : * ] noreverse nowriteback
 set vrange [ * : * ] noreverse nowriteback
 set xrange [ * : * ] noreverse nowriteback
 set x2range [ * : * ] noreverse nowriteback
 set yrange [ * : * ] noreverse nowriteback
 set y2range [ * : * ] noreverse nowriteback
 set zrange [ * : * ] noreverse nowriteback
 set zero 1e-008
 set lmargin 0
 set bmargin 0
 set rmargin 0
 set tmargin 0
 set nolog
 set nolabel
 set nokey
 reset
 set nokey
 set nolabel
 set yrange [0:*]
 set xrange [*:  0.400000006     ]
 set title "S(q) for dev_sphere from   0.0100 to   0.4000"
 set xlabel "q"  
 set ylabel "S(q)" 
 set xtics 1
 set xtics 0.5
 set xtics 0.2
 set xtics 0.1
set term gif medium size 500,360        
 set output "fig1.gif"
 plot 1 w l lt 3,'st_medev_sphere_R30.dat' w l lt 1
 exit gnuplot
