 set yrange [*:*]
 set xrange [*:*]
 set logsc y
 set xlabel "q"  offset 0.0,0.0
 set ylabel 'I(q)  [a.u.]' offset 0.0
 set nokey
 set xtics 0.1
 set  yrange [   7.99999998E-06 :  0.353007108     ]
 set  xrange [0:  0.400000006     ]
 set xtics 1
 set xtics 0.5
 set xtics 0.2
 set xtics 0.1
 set title "data + fit dev_sphere from  0.0100 to  0.4000"
 set label "Try to increase the number" at 0.16E+00,0.15E+00
 set label "of points used for p(r) or" at 0.16E+00,0.74E-01
 set label "to reduce the used q-range" at 0.16E+00,0.37E-01
set term gif medium size 500,360        
 set output "fig2.gif"
 plot 'in_medev_sphere_R30.dat' w e lt 1,'trans_medev_sphere_R30.dat' w l lt 2,'trans_medev_sphere_R30.dat'          using '%lf %*lf %lf' w l lt 3
 exit gnuplot
