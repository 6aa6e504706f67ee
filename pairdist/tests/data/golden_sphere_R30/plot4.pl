 set yrange [*:*]
 set xrange [*:*]
 set nokey
 set xtics 100
 set nolabel
 set nologsc
 set ylabel "p(r)  [a.u.]" offset 0.0,0.0
 set xlabel 'r' offset 0.0,0.0
 set xrange [0:   170.181610     ]
 set yrange [   0.00000000     :   5.82283176E-03 ]
 set nokey
 set title "p(r) dev_sphere chi =   0.997 log(alpha) =  16.1 
 set label "Conv. OK            " at 0.95E+02,0.52E-02
set term gif medium size 500,360        
 set output "fig4.gif"
 plot 0 w l lt 3,'medev_sphere_R30.dat' w e lt 1,'gs_medev_sphere_R30.dat' w e lt 2 ,'gx_medev_sphere_R30.dat'  w e lt 4,                                                            'medev_sphere_R30.dat' w l lt 1,'gs_medev_sphere_R30.dat' w l lt 2 ,'gx_medev_sphere_R30.dat'                        w l lt 4
 set yrange [*:*]
 set xrange [*:*]
 set nokey
 exit gnuplot
