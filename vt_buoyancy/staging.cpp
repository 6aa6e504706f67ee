// Stand-ins for the data-point, report and automatic-mode slots until their own sources
// exist: the automatic window then draws and computes without fitting.
#include "vt_buoyancy.h"

void VT_Buoyancy::new_peak(int) {}
void VT_Buoyancy::write() {}
void VT_Buoyancy::write_auto() {}
void VT_Buoyancy::save() {}
void VT_Buoyancy::save_auto(QString) {}
void VT_Buoyancy::calc_points_auto(QString) {}
void VT_Buoyancy::process_yfit(QVector<QVector<double>>&, QVector<QVector<double>>&) {}
void VT_Buoyancy::help() {}

void VT_Buoyancy::fit_triple(const QString& triple, double, double)
{
   triple_fitted[triple] = true;
}
