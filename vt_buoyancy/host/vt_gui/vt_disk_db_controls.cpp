// Disk or database choice; the last choice is kept in the settings store.
#include "vt_disk_db_controls.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "vt_gui_settings.h"

namespace {
const char* const kSourceKey = "data_source_db";  // true: the database was chosen last
}  // namespace

VT_Disk_DB_Controls::VT_Disk_DB_Controls(int source)
{
    disk_button_ = new QRadioButton(tr("Disk"));
    db_button_ = new QRadioButton(tr("Database"));
    for (QRadioButton* b : {disk_button_, db_button_}) {
        b->setFont(VT_GuiSettings::font());
        b->setPalette(VT_GuiSettings::normalColor());
        b->setAutoFillBackground(true);
    }
    disk_button_->setToolTip(tr("Load runs from the run directory on disk"));
    db_button_->setToolTip(tr("Load runs from the database"));

    auto* group = new QButtonGroup(this);
    group->addButton(disk_button_);
    group->addButton(db_button_);
    group->setExclusive(true);

    // The stored flag only matters for Default: Disk always starts on disk and DB always starts on
    // the database.
    const bool last_db = VT_GuiSettings::value(kSourceKey, false).toBool();
    const bool db = source == DB || (source == Default && last_db);
    // Both buttons are set before the connect below, so building the row neither writes the
    // settings nor emits changed.
    db_button_->setChecked(db);
    disk_button_->setChecked(!db);

    setContentsMargins(0, 0, 0, 0);
    setSpacing(4);
    addWidget(disk_button_);
    addWidget(db_button_);

    // Only the database button is watched; since the group is exclusive, picking Disk unchecks it
    // and also arrives here as toggled(false).
    connect(db_button_, &QRadioButton::toggled, this, &VT_Disk_DB_Controls::clicked_db);
}

bool VT_Disk_DB_Controls::db() const { return db_button_->isChecked(); }

void VT_Disk_DB_Controls::set_db()
{
    const QSignalBlocker block(db_button_);
    db_button_->setChecked(true);
}

void VT_Disk_DB_Controls::set_disk()
{
    // Checking Disk unchecks the database button, and that button is the one that would emit
    // toggled, so it is the one blocked.
    const QSignalBlocker block(db_button_);
    disk_button_->setChecked(true);
}

void VT_Disk_DB_Controls::clicked_db(bool on)
{
    VT_GuiSettings::setValue(kSourceKey, on);
    emit changed(on);
}
