// The density formula and the rotor stretch against independent calculations: values
// worked out separately, the conservation of the loaded material between meniscus and
// bottom, and the cases where the formula has no value. Then the window's parameter
// fields: each edit reaches its own parameter and recomputes the peak at once; text that
// is no number marks its field and leaves the peak without a density, and so do picks out
// of the order meniscus < peak < bottom.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>

#include "buoyant_density.h"
#include "number_input.h"
#include "run_fixture.h"
#include "window_probe.h"

namespace {
// Used as an absolute tolerance for stretches and as a relative one (kTol·density) for densities.
constexpr double kTol = 1e-9;

// Baseline conditions that several tests vary one field at a time. The speed is the only argument.
GradientConditions cscl_like(double rpm)
{
   GradientConditions c;
   c.rpm = rpm;
   c.temperature = 20.0;
   c.meniscus = 6.045;
   c.bottom = 7.2;
   c.buffer_density = 0.998234;
   c.loading_density = 1.2294;
   c.gradient_mw = 821.0;
   c.gradient_vbar = 0.4831;
   return c;
}

// Mean of ρ(r) − ρ_b over u = r² between m² and b², by Simpson's rule.
double mean_excess_over_r_squared(const GradientConditions& c)
{
   // Simpson's rule needs an even number of intervals; 2000 keeps the quadrature error well below
   // the 1e-8 that the conservation test allows.
   const int intervals = 2000;
   // The integration runs in u = r², so the step h is uniform in u, not in r.
   const double u0 = c.meniscus * c.meniscus;
   const double u1 = c.bottom * c.bottom;
   const double h = (u1 - u0) / intervals;
   double sum = 0.0;
   for (int i = 0; i <= intervals; ++i)
   {
      // Simpson weights 1, 4, 2, 4, …, 2, 4, 1: odd i get 4, inner even i get 2, and the two ends
      // get 1.
      const double weight = (i == 0 || i == intervals) ? 1.0 : (i % 2 ? 4.0 : 2.0);
      sum += weight * (equilibrium_density(c, std::sqrt(u0 + i * h)) - c.buffer_density);
   }
   // sum·h/3 is the integral over u, and dividing by u1 − u0 turns it into a mean.
   return sum * h / 3.0 / (u1 - u0);
}

// The parameter fields whose edits reach the point being edited.
enum class ParameterField { LoadingDensity, BufferDensity, GradientVbar, GradientMW };

// A manual window with one triple shown at 40000 rpm: bottom 7.2 cm at rest, a stretch
// of 0.00984 cm, a meniscus of 6.0 cm at rest and a peak picked at 6.5 cm.
struct ParameterWindow
{
   // Members are built in declaration order, and probe holds a reference to window, so window has
   // to be declared before it.
   RunFolder folder;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   // 1.5e-7·40000 + 2.4e-12·40000² = 0.006 + 0.00384 = 0.00984 cm, from the same rotor
   // coefficients the constructor sets.
   static constexpr double kStretch = 1.5e-7 * 40000.0 + 2.4e-12 * 40000.0 * 40000.0;

   ParameterWindow()
   {
      VT_SimulationParameters parameters;
      parameters.bottom_position = 7.2;
      parameters.rotorcoeffs[0] = 1.5e-7;
      parameters.rotorcoeffs[1] = 2.4e-12;
      // One parameter set and one meniscus at rest, both for triple 0, the triple shown.
      probe.simparams() = {parameters};
      probe.meniscus_at_rest() = {6.0};
      probe.current_rpm() = 40000.0;
      probe.current_point().temperature = 20.0;
      probe.current_point().peakPosition = 6.5;
      // Fills the fields from these values, so every test starts from fields that show the point's
      // own density.
      probe.update_fields();
   }

   QLineEdit* field(ParameterField which)
   {
      switch (which)
      {
      case ParameterField::LoadingDensity: return probe.loading_density_field();
      case ParameterField::BufferDensity: return probe.buffer_density_field();
      case ParameterField::GradientVbar: return probe.gradient_vbar_field();
      case ParameterField::GradientMW: return probe.gradient_mw_field();
      }
      // Reached only for a value outside the enumerators.
      return nullptr;
   }

   void edit(QLineEdit* line_edit, const QString& text)
   {
      // setText alone does not emit editingFinished, so the signal is emitted here, as the field
      // does on Return or when it loses focus.
      line_edit->setText(text);
      emit line_edit->editingFinished();
   }

   // Density at the picked peak from the parameters the point holds, worked out
   // without the window.
   double expected_density()
   {
      // Reads the point after any edit, so the expected density follows whatever parameters the
      // edit stored.
      const DataPoint& p = probe.current_point();
      GradientConditions c;
      // Matches current_rpm, which the constructor set.
      c.rpm = 40000.0;
      c.temperature = p.temperature;
      c.meniscus = p.meniscus;
      c.bottom = p.bottom;
      c.buffer_density = p.bufferDensity;
      c.loading_density = p.dens_0;
      c.gradient_mw = p.gradientMW;
      c.gradient_vbar = p.gradientVbar;
      return equilibrium_density(c, p.peakPosition);
   }
};
}  // namespace

// Registers the enum with Qt's meta-type system, so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(ParameterField)

class DensityTest : public QObject
{
   Q_OBJECT

private slots:
   // The window reads numbers as a German user writes them: comma or point.
   void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
   // Each _data slot fills the rows of the test slot with the same name that follows it.
   void stretch_is_linear_plus_quadratic_in_speed_data();
   void stretch_is_linear_plus_quadratic_in_speed();
   void gradient_constant_matches_a_hand_calculation();
   void density_matches_independent_values_data();
   void density_matches_independent_values();
   void loaded_material_is_conserved_between_meniscus_and_bottom_data();
   void loaded_material_is_conserved_between_meniscus_and_bottom();
   void density_rises_as_exp_k_r_squared();
   void density_without_a_gradient_has_no_value_data();
   void density_without_a_gradient_has_no_value();
   void numbers_become_six_digit_texts_data();
   void numbers_become_six_digit_texts();
   void each_parameter_edit_reaches_its_own_parameter_data();
   void each_parameter_edit_reaches_its_own_parameter();
   void peak_name_edit_names_the_point();
   void meniscus_edit_is_kept_at_rest_for_the_shown_triple();
   void text_that_is_no_number_marks_the_field_and_gives_no_density_data();
   void text_that_is_no_number_marks_the_field_and_gives_no_density();
   void numbers_are_read_with_the_locale_separator_or_a_point_data();
   void numbers_are_read_with_the_locale_separator_or_a_point();
   void bottom_edits_reach_the_density_and_stay();
   void picks_out_of_order_give_a_message_and_no_density_data();
   void picks_out_of_order_give_a_message_and_no_density();
   void order_check_names_what_is_wrong_data();
   void order_check_names_what_is_wrong();
};

void DensityTest::stretch_is_linear_plus_quadratic_in_speed_data()
{
   QTest::addColumn<double>("c0");
   QTest::addColumn<double>("c1");
   QTest::addColumn<double>("rpm");
   QTest::addColumn<double>("stretch");
   // 1e-10·60000² = 0.36; 1.5e-7·40000 = 0.006; in the third row 1.5e-7·50000 = 0.0075 and
   // 2.4e-12·50000² = 0.006.
   QTest::newRow("quadratic only") << 0.0 << 1e-10 << 60000.0 << 0.36;
   QTest::newRow("linear only") << 1.5e-7 << 0.0 << 40000.0 << 0.006;
   QTest::newRow("both") << 1.5e-7 << 2.4e-12 << 50000.0 << 0.0075 + 0.006;
   QTest::newRow("at rest") << 1.5e-7 << 2.4e-12 << 0.0 << 0.0;
}

void DensityTest::stretch_is_linear_plus_quadratic_in_speed()
{
   QFETCH(double, c0);
   QFETCH(double, c1);
   QFETCH(double, rpm);
   QFETCH(double, stretch);
   // The stretch is c0·rpm + c1·rpm², which is 0 at rest whatever the coefficients.
   QVERIFY(std::fabs(rotor_stretch(c0, c1, rpm) - stretch) < kTol);
}

void DensityTest::gradient_constant_matches_a_hand_calculation()
{
   // ω = 2π·1000 s⁻¹; K = ω² M (1 − ρ_b v̄) / (2 R T), R = 8.314472e7 erg/(mol K).
   const double omega = 2.0 * std::acos(-1.0) * 1000.0;
   const double expected = omega * omega * 821.0 * (1.0 - 0.998234 * 0.4831)
                           / (2.0 * 8.314472e7 * 293.15);
   const double k = gradient_constant(cscl_like(60000.0));
   qDebug() << "K =" << k << "cm^-2";
   QVERIFY(std::fabs(k - expected) < 1e-12);
   // Also pins the value itself, so that a change in both the formula and this hand calculation
   // would still be caught.
   QVERIFY(std::fabs(k - 0.3442477244901969) < 1e-12);
}

void DensityTest::density_matches_independent_values_data()
{
   QTest::addColumn<double>("radius");
   QTest::addColumn<double>("meniscus");
   QTest::addColumn<double>("bottom");
   QTest::addColumn<double>("rpm");
   QTest::addColumn<double>("temperature");
   QTest::addColumn<double>("buffer");
   QTest::addColumn<double>("loading");
   QTest::addColumn<double>("mw");
   QTest::addColumn<double>("vbar");
   QTest::addColumn<double>("density");
   // Worked out separately in double precision from the defining expression.
   QTest::newRow("band inside the cell")
         << 6.5 << 6.045 << 7.2 << 60000.0 << 20.0 << 0.998234 << 1.2294 << 821.0 << 0.4831
         << 1.043307892124429;
   QTest::newRow("peak at the meniscus")
         << 6.045 << 6.045 << 7.2 << 60000.0 << 20.0 << 0.998234 << 1.2294 << 821.0 << 0.4831
         << 1.0045516404068429;
   QTest::newRow("peak at the bottom")
         << 7.2 << 6.045 << 7.2 << 60000.0 << 20.0 << 0.998234 << 1.2294 << 821.0 << 0.4831
         << 2.2219395472450105;
   QTest::newRow("cold, light salt")
         << 6.63 << 6.02 << 7.21 << 40000.0 << 4.0 << 0.998234 << 1.7 << 168.36 << 0.1
         << 1.6703883121753091;
   // With loading equal to buffer there is no excess to redistribute, so the density equals the
   // buffer density at every radius.
   QTest::newRow("loading equals buffer")
         << 6.8 << 6.0 << 7.2 << 45000.0 << 25.0 << 1.0 << 1.0 << 821.0 << 0.4831 << 1.0;
}

void DensityTest::density_matches_independent_values()
{
   QFETCH(double, radius);
   GradientConditions c;
   QFETCH(double, meniscus);
   QFETCH(double, bottom);
   QFETCH(double, rpm);
   QFETCH(double, temperature);
   QFETCH(double, buffer);
   QFETCH(double, loading);
   QFETCH(double, mw);
   QFETCH(double, vbar);
   QFETCH(double, density);
   c.meniscus = meniscus;
   c.bottom = bottom;
   c.rpm = rpm;
   c.temperature = temperature;
   c.buffer_density = buffer;
   c.loading_density = loading;
   c.gradient_mw = mw;
   c.gradient_vbar = vbar;
   const double actual = equilibrium_density(c, radius);
   qDebug() << "density" << actual << "expected" << density;
   // The tolerance is relative, since densities in the rows range from about 1 to 2.2 g/ml.
   QVERIFY(std::fabs(actual - density) < kTol * density);
}

void DensityTest::loaded_material_is_conserved_between_meniscus_and_bottom_data()
{
   QTest::addColumn<double>("rpm");
   QTest::addColumn<double>("vbar");
   QTest::newRow("40 000 rpm") << 40000.0 << 0.4831;
   QTest::newRow("60 000 rpm") << 60000.0 << 0.4831;
   // At 3000 rpm, K is tiny and the gradient nearly flat, which tests the formula close to its
   // limit of no gradient.
   QTest::newRow("shallow gradient") << 3000.0 << 0.4831;
   // With v̄ = 1.2, 1 − 0.998234·1.2 ≈ −0.198, so K < 0 and the excess collects at the meniscus
   // instead of the bottom.
   QTest::newRow("floating material, K < 0") << 50000.0 << 1.2;
}

void DensityTest::loaded_material_is_conserved_between_meniscus_and_bottom()
{
   QFETCH(double, rpm);
   QFETCH(double, vbar);
   GradientConditions c = cscl_like(rpm);
   c.gradient_vbar = vbar;
   const double mean_excess = mean_excess_over_r_squared(c);
   qDebug() << "mean excess" << mean_excess << "loaded" << c.loading_density - c.buffer_density;
   // The mean excess over r² between meniscus and bottom must equal the excess the material was
   // loaded with, loading − buffer.
   QVERIFY(std::fabs(mean_excess - (c.loading_density - c.buffer_density)) < 1e-8);
}

void DensityTest::density_rises_as_exp_k_r_squared()
{
   const GradientConditions c = cscl_like(50000.0);
   const double k = gradient_constant(c);
   const double excess_a = equilibrium_density(c, 6.3) - c.buffer_density;
   const double excess_b = equilibrium_density(c, 6.9) - c.buffer_density;
   // The excess scales as exp(K r²), so the ratio at 6.9 and 6.3 cm is exp(K·(47.61 − 39.69)) =
   // exp(7.92·K).
   QVERIFY(std::fabs(excess_b / excess_a - std::exp(k * (6.9 * 6.9 - 6.3 * 6.3))) < 1e-10);
   // With K > 0 the bottom holds the densest solution.
   QVERIFY(equilibrium_density(c, c.bottom) > equilibrium_density(c, 7.1));
}

void DensityTest::density_without_a_gradient_has_no_value_data()
{
   QTest::addColumn<double>("rpm");
   QTest::addColumn<double>("mw");
   QTest::addColumn<double>("bottom");
   // Each row takes away the gradient: at rest ω = 0 gives K = 0, M = 0 also gives K = 0, and a
   // bottom at the meniscus leaves no column of liquid.
   QTest::newRow("rotor at rest") << 0.0 << 821.0 << 7.2;
   QTest::newRow("massless gradient material") << 60000.0 << 0.0 << 7.2;
   QTest::newRow("bottom at the meniscus") << 60000.0 << 821.0 << 6.045;
}

void DensityTest::density_without_a_gradient_has_no_value()
{
   QFETCH(double, rpm);
   QFETCH(double, mw);
   QFETCH(double, bottom);
   GradientConditions c = cscl_like(rpm);
   c.gradient_mw = mw;
   c.bottom = bottom;
   const double density = equilibrium_density(c, 6.5);
   QVERIFY(std::isnan(density));
   // number_text shows a missing value as "n/a".
   QCOMPARE(number_text(density), QString("n/a"));
}

void DensityTest::numbers_become_six_digit_texts_data()
{
   QTest::addColumn<double>("value");
   QTest::addColumn<QString>("text");
   QTest::newRow("buffer density") << 0.998234 << "0.998234";
   QTest::newRow("whole number") << 821.0 << "821";
   // Six significant digits, rounded. Small values take exponent form with two exponent digits, as
   // in 1.5e-07.
   QTest::newRow("rounded to six digits") << 1.23456789 << "1.23457";
   QTest::newRow("zero") << 0.0 << "0";
   QTest::newRow("small") << 1.5e-7 << "1.5e-07";
   QTest::newRow("speed") << 45000.0 << "45000";
   // Infinite values are treated like missing ones.
   QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "n/a";
   QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "n/a";
}

void DensityTest::numbers_become_six_digit_texts()
{
   QFETCH(double, value);
   QFETCH(QString, text);
   QCOMPARE(number_text(value), text);
}

void DensityTest::each_parameter_edit_reaches_its_own_parameter_data()
{
   QTest::addColumn<ParameterField>("which");
   QTest::addColumn<QString>("text");
   QTest::addColumn<double>("dens_0");
   QTest::addColumn<double>("buffer");
   QTest::addColumn<double>("vbar");
   QTest::addColumn<double>("mw");
   // Each row changes only the edited column. The other columns hold the values the point has
   // before any edit.
   QTest::newRow("loading density") << ParameterField::LoadingDensity << "1.5" << 1.5
                                    << 0.998234 << 0.4831 << 821.0;
   QTest::newRow("buffer density") << ParameterField::BufferDensity << "1.01" << 1.2294
                                   << 1.01 << 0.4831 << 821.0;
   QTest::newRow("gradient vbar") << ParameterField::GradientVbar << "0.3" << 1.2294
                                  << 0.998234 << 0.3 << 821.0;
   QTest::newRow("gradient MW") << ParameterField::GradientMW << "168.36" << 1.2294
                                << 0.998234 << 0.4831 << 168.36;
   // The default locale is German (set in initTestCase), so "1,30" reads as 1.3.
   QTest::newRow("decimal comma") << ParameterField::LoadingDensity << "1,30" << 1.3
                                  << 0.998234 << 0.4831 << 821.0;
   // Blanks around the number are ignored.
   QTest::newRow("blanks around") << ParameterField::GradientVbar << " 0.3 " << 1.2294
                                  << 0.998234 << 0.3 << 821.0;
}

void DensityTest::each_parameter_edit_reaches_its_own_parameter()
{
   QFETCH(ParameterField, which);
   QFETCH(QString, text);
   QFETCH(double, dens_0);
   QFETCH(double, buffer);
   QFETCH(double, vbar);
   QFETCH(double, mw);

   ParameterWindow w;
   // Before any edit, the field must already show the density of the unedited point.
   const QString shown_before = w.probe.peak_density_field()->text();
   QCOMPARE(shown_before, number_text(w.expected_density()));
   w.edit(w.field(which), text);

   const DataPoint& p = w.probe.current_point();
   QCOMPARE(p.dens_0, dens_0);
   QCOMPARE(p.bufferDensity, buffer);
   QCOMPARE(p.gradientVbar, vbar);
   QCOMPARE(p.gradientMW, mw);
   // The edit itself recomputes the peak, so that what a save records matches the fields.
   QVERIFY(w.probe.peak_density_field()->text() != shown_before);
   QCOMPARE(w.probe.peak_density_field()->text(), number_text(w.expected_density()));
   // The peak's v̄ is shown as the reciprocal of its density.
   QCOMPARE(w.probe.peak_vbar_field()->text(), number_text(1.0 / w.expected_density()));
   QVERIFY(w.probe.save_button()->isEnabled());
   QVERIFY(w.field(which)->property("input_problem").toString().isEmpty());
}

void DensityTest::text_that_is_no_number_marks_the_field_and_gives_no_density_data()
{
   QTest::addColumn<ParameterField>("which");
   QTest::addColumn<QString>("text");
   // "1e999" overflows to infinity and is refused. In the German locale, "1,300.5" mixes both
   // separators and is refused.
   QTest::newRow("letters") << ParameterField::GradientMW << "abc";
   QTest::newRow("empty") << ParameterField::BufferDensity << "";
   QTest::newRow("two separators") << ParameterField::LoadingDensity << "1.2.3";
   QTest::newRow("group separator") << ParameterField::GradientVbar << "1,300.5";
   QTest::newRow("infinite") << ParameterField::GradientMW << "1e999";
}

void DensityTest::text_that_is_no_number_marks_the_field_and_gives_no_density()
{
   QFETCH(ParameterField, which);
   QFETCH(QString, text);

   ParameterWindow w;
   // A copy, so that the values from before the edit survive it.
   const DataPoint before = w.probe.current_point();
   QVERIFY(w.probe.save_button()->isEnabled());
   w.edit(w.field(which), text);

   // The point keeps its last good values, but no density is shown or saved.
   QCOMPARE(w.probe.current_point().dens_0, before.dens_0);
   QCOMPARE(w.probe.current_point().bufferDensity, before.bufferDensity);
   QCOMPARE(w.probe.current_point().gradientVbar, before.gradientVbar);
   QCOMPARE(w.probe.current_point().gradientMW, before.gradientMW);
   QCOMPARE(w.probe.peak_density_field()->text(), QString("n/a"));
   QCOMPARE(w.probe.peak_vbar_field()->text(), QString("n/a"));
   QVERIFY(!w.probe.save_button()->isEnabled());
   const QString problem = w.field(which)->property("input_problem").toString();
   // The message begins with the field's accessible name and ": ", and the same text is the
   // field's tool tip.
   QVERIFY2(problem.startsWith(w.field(which)->accessibleName() + ": "), qPrintable(problem));
   QCOMPARE(w.field(which)->toolTip(), problem);
   QVERIFY(!w.field(which)->styleSheet().isEmpty());
   QVERIFY(w.window.findChildren<QLabel*>().size() > 0);
   bool shown = false;
   for (const QLabel* label : w.window.findChildren<QLabel*>())
      shown = shown || label->text().contains(problem);
   QVERIFY(shown);

   // Corrected, the field loses its mark and the peak its "n/a".
   w.edit(w.field(which), w.field(which) == w.probe.gradient_mw_field() ? "821" : "0,4831");
   QVERIFY(w.field(which)->property("input_problem").toString().isEmpty());
   QVERIFY(w.field(which)->styleSheet().isEmpty());
   QCOMPARE(w.probe.peak_density_field()->text(), number_text(w.expected_density()));
   QVERIFY(w.probe.save_button()->isEnabled());
}

void DensityTest::numbers_are_read_with_the_locale_separator_or_a_point_data()
{
   QTest::addColumn<QString>("locale");
   QTest::addColumn<QString>("text");
   QTest::addColumn<bool>("ok");
   QTest::addColumn<double>("value");
   QTest::newRow("German comma") << "de_DE" << "1,30" << true << 1.3;
   QTest::newRow("German point") << "de_DE" << "1.30" << true << 1.3;
   // In German, a single point is read as a decimal point, not as grouping, so "1.300" is 1.3.
   QTest::newRow("German point, not grouping") << "de_DE" << "1.300" << true << 1.3;
   QTest::newRow("German exponent") << "de_DE" << "1,5e-3" << true << 1.5e-3;
   // Grouping separators are refused even in their proper place.
   QTest::newRow("German grouping refused") << "de_DE" << "1.300,5" << false << 0.0;
   QTest::newRow("English point") << "en_US" << "1.30" << true << 1.3;
   QTest::newRow("English comma refused") << "en_US" << "1,30" << false << 0.0;
   QTest::newRow("negative") << "en_US" << "-0.5" << true << -0.5;
   QTest::newRow("letters") << "en_US" << "abc" << false << 0.0;
   QTest::newRow("number then letters") << "de_DE" << "1,3 g/ml" << false << 0.0;
   QTest::newRow("blank") << "de_DE" << "  " << false << 0.0;
   // Words that QLocale could read as special values are refused.
   QTest::newRow("not a number word") << "en_US" << "nan" << false << 0.0;
}

void DensityTest::numbers_are_read_with_the_locale_separator_or_a_point()
{
   QFETCH(QString, locale);
   QFETCH(QString, text);
   QFETCH(bool, ok);
   QFETCH(double, value);
   const NumberInput input = read_number(text, QLocale(locale));
   QCOMPARE(input.ok, ok);
   // A problem text exists exactly when the number is refused.
   QCOMPARE(input.problem.isEmpty(), ok);
   if (ok)
      QCOMPARE(input.value, value);
   else
      QVERIFY2(input.problem.contains(text.trimmed()), qPrintable(input.problem));
}

void DensityTest::peak_name_edit_names_the_point()
{
   ParameterWindow w;
   const DataPoint before = w.probe.current_point();
   // The name is stored as typed, blanks and angle brackets included, and no numeric parameter
   // changes.
   w.edit(w.probe.peak_name_field(), " band <A> ");
   QCOMPARE(w.probe.current_point().name, QString(" band <A> "));
   QCOMPARE(w.probe.current_point().dens_0, before.dens_0);
   QCOMPARE(w.probe.current_point().gradientMW, before.gradientMW);
}

void DensityTest::meniscus_edit_is_kept_at_rest_for_the_shown_triple()
{
   ParameterWindow w;
   // The field shows the meniscus at speed. It is stored at rest as 6.05 − 0.00984 = 6.04016 cm.
   w.edit(w.probe.meniscus_field(), "6,05");
   QVERIFY(std::fabs(w.probe.meniscus_at_rest()[0] - (6.05 - ParameterWindow::kStretch))
           < kTol);
   // The point and the peak density take the new meniscus at once.
   QVERIFY(std::fabs(w.probe.current_point().meniscus - 6.05) < kTol);
   // The field is rewritten with number_text, which uses a point whatever the locale.
   QCOMPARE(w.probe.meniscus_field()->text(), QString("6.05"));
   QCOMPARE(w.probe.peak_density_field()->text(), number_text(w.expected_density()));
}

void DensityTest::bottom_edits_reach_the_density_and_stay()
{
   ParameterWindow w;
   const QString density = w.probe.peak_density_field()->text();
   // The bottom field takes the bottom at rest, so 7.1 is stored as typed, and the point's bottom
   // becomes 7.1 + 0.00984 = 7.10984 cm.
   w.edit(w.probe.bottom_field(), "7,1");
   QCOMPARE(w.probe.simparams()[0].bottom_position, 7.1);
   QVERIFY(std::fabs(w.probe.current_point().bottom - (7.1 + ParameterWindow::kStretch)) < kTol);
   QCOMPARE(w.probe.bottom_calc_field()->text(), number_text(7.1 + ParameterWindow::kStretch));
   QCOMPARE(w.probe.peak_density_field()->text(), number_text(w.expected_density()));
   QVERIFY(w.probe.peak_density_field()->text() != density);

   // The bottom at speed is kept at rest, so a refresh shows the same bottom again.
   w.edit(w.probe.bottom_calc_field(), "7.25");
   QVERIFY(std::fabs(w.probe.simparams()[0].bottom_position - (7.25 - ParameterWindow::kStretch))
           < kTol);
   w.probe.update_fields();
   QCOMPARE(w.probe.bottom_calc_field()->text(), QString("7.25"));
   QVERIFY(std::fabs(w.probe.current_point().bottom - 7.25) < kTol);
   QCOMPARE(w.probe.peak_density_field()->text(), number_text(w.expected_density()));
}

void DensityTest::picks_out_of_order_give_a_message_and_no_density_data()
{
   QTest::addColumn<QString>("meniscus");
   QTest::addColumn<QString>("peak");
   QTest::addColumn<bool>("density");
   // The bottom at speed is 7.2 + 0.00984 = 7.20984 cm. Each row breaks meniscus < peak < bottom
   // in one place, and equality counts as broken.
   QTest::newRow("in order") << "6.05" << "6.5" << true;
   QTest::newRow("peak before the meniscus") << "6.05" << "6.0" << false;
   QTest::newRow("peak on the meniscus") << "6.05" << "6.05" << false;
   QTest::newRow("peak beyond the bottom") << "6.05" << "7.3" << false;
   QTest::newRow("meniscus beyond the peak") << "6.6" << "6.5" << false;
   QTest::newRow("meniscus beyond the bottom") << "7.4" << "6.5" << false;
}

void DensityTest::picks_out_of_order_give_a_message_and_no_density()
{
   QFETCH(QString, meniscus);
   QFETCH(QString, peak);
   QFETCH(bool, density);

   ParameterWindow w;
   w.edit(w.probe.meniscus_field(), meniscus);
   w.edit(w.probe.peak_position_field(), peak);
   QCOMPARE(w.probe.current_point().peakPosition, peak.toDouble());
   // Save is enabled only when the peak has a density.
   QCOMPARE(w.probe.save_button()->isEnabled(), density);
   if (density)
   {
      QCOMPARE(w.probe.peak_density_field()->text(), number_text(w.expected_density()));
      return;
   }
   QCOMPARE(w.probe.peak_density_field()->text(), QString("n/a"));
   QCOMPARE(w.probe.peak_vbar_field()->text(), QString("n/a"));
   bool shown = false;
   for (const QLabel* label : w.window.findChildren<QLabel*>())
      shown = shown || (label->isVisibleTo(&w.window) && label->text().contains("must lie"));
   QVERIFY(shown);
}

void DensityTest::order_check_names_what_is_wrong_data()
{
   QTest::addColumn<double>("meniscus");
   QTest::addColumn<double>("peak");
   QTest::addColumn<double>("bottom");
   QTest::addColumn<QString>("problem");
   // A peak of 0 means no peak has been picked yet, which is not an error. A meniscus of 0 or NaN
   // counts as none. A meniscus at the bottom is reported even without a peak.
   QTest::newRow("in order") << 6.0 << 6.5 << 7.2 << "";
   QTest::newRow("no peak yet") << 6.0 << 0.0 << 7.2 << "";
   QTest::newRow("no meniscus") << 0.0 << 6.5 << 7.2 << "No meniscus";
   QTest::newRow("meniscus missing value") << qQNaN() << 6.5 << 7.2 << "No meniscus";
   QTest::newRow("meniscus at the bottom") << 7.2 << 0.0 << 7.2 << "before the cell bottom";
   QTest::newRow("peak before meniscus") << 6.0 << 5.9 << 7.2 << "between the meniscus";
   QTest::newRow("peak at the bottom") << 6.0 << 7.2 << 7.2 << "between the meniscus";
}

void DensityTest::order_check_names_what_is_wrong()
{
   QFETCH(double, meniscus);
   QFETCH(double, peak);
   QFETCH(double, bottom);
   QFETCH(QString, problem);
   // An empty text means the order is fine.
   const QString found = cell_order_problem(meniscus, peak, bottom);
   if (problem.isEmpty())
      QCOMPARE(found, QString());
   else
      QVERIFY2(found.contains(problem), qPrintable(found));
}

QTEST_MAIN(DensityTest)
#include "density_test.moc"
