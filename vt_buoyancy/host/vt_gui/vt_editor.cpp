// Report window: text area, File menu and font choice.
#include "vt_editor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QStatusBar>
#include <QTextEdit>
#include <QTextStream>

#include "vt_atomic_write.h"
#include "vt_gui_settings.h"

// An empty pattern becomes "*", so the folder and filter helpers below always have a file name
// part to work with.
VT_Editor::VT_Editor(int menu, bool read_only, const QString& file_pattern, QWidget* parent,
                     Qt::WindowFlags flags)
    : QMainWindow(parent, flags), file_pattern_(file_pattern.isEmpty() ? "*" : file_pattern)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Report"));
    setPalette(VT_GuiSettings::frameColor());

    text_area_ = new QTextEdit(this);
    text_area_->setReadOnly(read_only);
    text_area_->setAcceptRichText(false);
    text_area_->setFont(VT_GuiSettings::font());
    text_area_->setTabStopDistance(90);
    setCentralWidget(text_area_);

    // None gives a window with no menus; SaveOnly has Save, Save As, Print to PDF and Close; Full
    // adds Open and an Edit menu with the font choice.
    if (menu != None) {
        QMenu* file = menuBar()->addMenu(tr("&File"));
        if (menu == Full) {
            file->addAction(tr("&Open..."), this, &VT_Editor::open, QKeySequence::Open);
        }
        file->addAction(tr("&Save"), this, &VT_Editor::save, QKeySequence::Save);
        file->addAction(tr("Save &As..."), this, &VT_Editor::save_as, QKeySequence::SaveAs);
        file->addAction(tr("&Print to PDF..."), this, &VT_Editor::print_pdf, QKeySequence::Print);
        file->addSeparator();
        file->addAction(tr("&Close"), this, &QWidget::close, QKeySequence::Close);
        if (menu == Full) {
            QMenu* edit = menuBar()->addMenu(tr("&Edit"));
            edit->addAction(tr("&Font..."), this, &VT_Editor::choose_font);
        }
    }
}

QString VT_Editor::pattern_folder() const
{
    const QString folder = QFileInfo(file_pattern_).path();
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

QString VT_Editor::pattern_filter() const
{
    return QFileInfo(file_pattern_).fileName();
}

bool VT_Editor::save_to(const QString& file_name)
{
    QString target = file_name;
    if (QFileInfo(target).fileName() == target)  // a bare name goes to the pattern's folder
        target = QDir(pattern_folder()).filePath(target);

    const QFileInfo info(target);
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be created
    // stops the save here.
    if (!QDir().mkpath(info.absolutePath())) {
        QMessageBox::warning(this, tr("Report Not Saved"),
                             tr("The folder\n%1\ncould not be created.").arg(info.absolutePath()));
        return false;
    }
    QString text = text_area_->toPlainText();
    // The file always ends in a newline, whether or not the last line of the text area has one.
    if (!text.endsWith('\n'))
        text += '\n';
    QString error;
    // On failure vt_write_file_atomically leaves its message in error, which is shown below;
    // file_name_, the title and the saved signal change only after a successful write.
    if (vt_write_file_atomically(target, text.toUtf8(), error)) {
        file_name_ = target;
        setWindowTitle(tr("Report - %1").arg(info.fileName()));
        statusBar()->showMessage(tr("Saved to %1").arg(info.absoluteFilePath()), 5000);
        emit saved(target);
        return true;
    }
    QMessageBox::warning(this, tr("Report Not Saved"),
                         tr("The report could not be written to\n%1:\n%2")
                             .arg(info.absoluteFilePath(), error));
    return false;
}

bool VT_Editor::load_from(const QString& file_name)
{
    QFile file(file_name);
    // Text mode turns CRLF line endings into plain newlines as the file is read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::warning(this, tr("File Not Opened"),
                             tr("The file\n%1\ncould not be read:\n%2")
                                 .arg(file_name, file.errorString()));
        return false;
    }
    QTextStream in(&file);
    // The file is decoded as UTF-8, the same encoding save_to writes.
    in.setCodec("UTF-8");
    text_area_->setPlainText(in.readAll());
    file_name_ = file_name;
    setWindowTitle(tr("Report - %1").arg(QFileInfo(file_name).fileName()));
    return true;
}

void VT_Editor::save()
{
    // A window that has never opened or saved a file has no name yet, so Save behaves like Save
    // As.
    if (file_name_.isEmpty())
        save_as();
    else
        save_to(file_name_);
}

void VT_Editor::save_as()
{
    // The pattern's folder ("results") is made when missing, so that the dialog can
    // start there; it is removed again when the dialog is cancelled and it stayed empty.
    const QString folder = pattern_folder();
    // made is true only when this call created the folder, so a folder that existed before is
    // never removed on cancel.
    const bool made = !QDir(folder).exists() && QDir().mkpath(folder);
    QString suggestion = QFileInfo(file_name_).fileName();
    if (suggestion.isEmpty()) {
        // The suffix of the filter "*.rpt*" is "rpt*", which becomes "rpt" and the suggestion
        // "report.rpt"; a filter of "*" has no suffix and gives plain "report".
        QString suffix = QFileInfo(pattern_filter()).suffix();
        suffix.remove(QLatin1Char('*'));
        suggestion = QStringLiteral("report") + (suffix.isEmpty() ? QString() : "." + suffix);
    }
    const QString filter = tr("Files (%1);;All files (*)").arg(pattern_filter());
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("Save Report"), QDir(folder).filePath(suggestion), filter);
    if (chosen.isEmpty()) {
        // rmdir removes only an empty folder, so anything put there in the meantime keeps it.
        if (made)
            QDir().rmdir(folder);
        return;
    }
    save_to(chosen);
}

void VT_Editor::open()
{
    const QString filter = tr("Files (%1);;All files (*)").arg(pattern_filter());
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("Open Report"), pattern_folder(), filter);
    if (!chosen.isEmpty())
        load_from(chosen);
}

void VT_Editor::print_pdf()
{
    // A report saved as "results/a.rpt" suggests "a.pdf"; the suggestion is placed in the
    // pattern's folder, not in the folder of the report file.
    QString suggestion = QFileInfo(file_name_).completeBaseName();
    if (suggestion.isEmpty())
        suggestion = QStringLiteral("report");
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("Print to PDF"), QDir(pattern_folder()).filePath(suggestion + ".pdf"),
        tr("PDF files (*.pdf)"));
    if (chosen.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chosen);
    // The PDF is printed from the text area's document, so it holds the current text, saved or
    // not, in the current font.
    text_area_->document()->print(&printer);
}

void VT_Editor::choose_font()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, text_area_->font(), this, tr("Report Font"));
    // The font applies only to this window's text area and is not stored; a cancelled dialog
    // leaves it unchanged.
    if (ok)
        text_area_->setFont(font);
}
