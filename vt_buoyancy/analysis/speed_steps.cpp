// Speed steps and the choice of the analysed step; see speed_steps.h.
#include "speed_steps.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace {
constexpr double kSameRequestedSpeed = 0.5;  // rpm

}  // namespace

QVector<SpeedStep> speed_steps_of(const VT_DataIO::RawData& data)
{
   QVector<SpeedStep> steps;
   QStringList texts;
   for (int i = 0; i < data.scanCount(); ++i)
   {
      const double rpm = data.scanData[i].rpm;
      // Speeds are grouped by their text at 6 significant digits, so 30000 and 30000.0000001 fall
      // into one step. A step keeps the rpm of its first scan.
      const QString text = QString::number(rpm, 'g', 6);
      int step = texts.indexOf(text);
      if (step < 0)
      {
         texts << text;
         steps << SpeedStep{rpm, {}};
         step = steps.size() - 1;
      }
      // Scan indices are added in data order and point into data.scanData.
      steps[step].scans << i;
   }
   return steps;
}

QString step_list_text(const QVector<SpeedStep>& steps)
{
   QStringList parts;
   for (const SpeedStep& step : steps)
      parts << QCoreApplication::translate("VT_Buoyancy", "%1 rpm: %n scan(s)", nullptr,
                                           step.scans.size())
                     .arg(QString::number(step.rpm, 'g', 6));
   return parts.join(", ");
}

StepChoice choose_speed_step(const QVector<SpeedStep>& steps, double requested_rpm)
{
   StepChoice choice;
   // A requested speed of 0 or below means no request, and the automatic choice below is used.
   if (requested_rpm > 0.0)
   {
      // The loop does not stop at a match, so if several steps lie within 0.5 rpm of the request,
      // the last of them is chosen.
      for (int s = 0; s < steps.size(); ++s)
         if (std::fabs(steps[s].rpm - requested_rpm) <= kSameRequestedSpeed)
            choice.index = s;
      if (choice.index < 0)
      {
         choice.problem = QCoreApplication::translate("VT_Buoyancy", "no speed step at %1 rpm (the steps are %2)")
                                .arg(QString::number(requested_rpm, 'g', 6), step_list_text(steps));
         return choice;
      }
      const int scans = steps[choice.index].scans.size();
      // A requested step with too few scans is still chosen; the note only warns about it.
      if (scans < kFewestStepScans)
         choice.note = QCoreApplication::translate(
                             "VT_Buoyancy",
                             "Warning: the requested step has only %n scan(s); equilibrium "
                             "could not be tested.",
                             nullptr, scans);
      return choice;
   }
   // The search goes backwards and stops at the first step found, so the chosen step is the last
   // one with at least kFewestStepScans scans. If the final step has fewer, the step before it can
   // be chosen.
   for (int s = steps.size() - 1; s >= 0 && choice.index < 0; --s)
      if (steps[s].scans.size() >= kFewestStepScans)
         choice.index = s;
   if (choice.index < 0)
      choice.problem = QCoreApplication::translate("VT_Buoyancy", "no speed step has %1 or more scans to judge equilibrium "
                                  "(%2); give --speed RPM to analyse one anyway")
                             .arg(kFewestStepScans)
                             .arg(step_list_text(steps));
   return choice;
}
