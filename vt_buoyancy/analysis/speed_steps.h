// Speed steps of a triple and the choice of the step to analyse: by default the last
// step with enough scans to judge equilibrium, never a step of one or two scans (a check
// scan at low speed before the run, a step cut short); a requested speed otherwise.
// Speeds in rpm.
#ifndef SPEED_STEPS_H
#define SPEED_STEPS_H

#include <QString>
#include <QVector>

#include "vt_dataIO.h"

// Fewest scans of a step the automatic choice takes: equilibrium is judged between
// the step's last scans.
constexpr int kFewestStepScans = 3;

struct SpeedStep
{
   double rpm = 0.0;     // rotor speed, rpm
   QVector<int> scans;   // indices into the triple's scanData, in recorded order
};

// The distinct speeds of `data` in order of first occurrence, each with its scans (two
// speeds are the same when they agree to 6 significant digits, as the window shows them).
QVector<SpeedStep> speed_steps_of(const VT_DataIO::RawData& data);

struct StepChoice
{
   int index = -1;    // into the steps; -1 when none is analysed
   QString problem;   // why none is analysed (index -1)
   QString note;      // a remark on the chosen step (empty when there is none)
};

// requested_rpm 0: the last step of at least kFewestStepScans scans. Otherwise the step
// at that speed (within 0.5 rpm), whatever its scans; the note then says when it has
// too few to judge equilibrium.
StepChoice choose_speed_step(const QVector<SpeedStep>& steps, double requested_rpm);

// "5000 rpm: 1 scan, 40000 rpm: 4 scans", for messages.
QString step_list_text(const QVector<SpeedStep>& steps);

#endif
