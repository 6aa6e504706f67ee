 set yrange [*:*]
 set xrange [*:*]
 set nolog
 set nolabel
 set xlabel "q"  offset 0.0,0.0
 set ylabel 'I(q)  [a.u.]' offset 0.0
 set nokey
 set  yrange [1.e-8:  0.185328722     ]
 set  xrange [0:  0.400000006     ]
set term gif medium size 500,360        
 set xtics 1
 set xtics 0.5
 set xtics 0.2
 set xtics 0.1
 set title "data + fit dev_sphere from  0.0100 to  0.4000"
 set output "fig3.gif"
 plot 'in_medev_sphere_R30.dat' w e lt 1,'trans_medev_sphere_R30.dat' w l lt 2,'trans_medev_sphere_R30.dat'          using '%lf %*lf %lf' w l lt 3
 exit gnuplot
