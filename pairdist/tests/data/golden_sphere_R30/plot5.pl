 set nolabel
 set xtics 10
 set nologsc
 set ylabel "p(r)  [a.u.]" offset 0.0,0.0
 set xlabel 'r' offset 0.0,0.0
 set xrange [0:   68.0726471     ]
 set yrange [           0 :   5.82283176E-03 ]
 set nokey
 set title "p(r) dev_sphere chi =   0.997 log(alpha) =  16.1 
 set label "Conv. OK            " at 0.49E+02,0.52E-02
set term gif medium size 500,360        
 set output "fig5.gif"
 plot 'medev_sphere_R30.dat' w e lt 1,'medev_sphere_R30.dat' w l lt 1
 exit gnuplot
