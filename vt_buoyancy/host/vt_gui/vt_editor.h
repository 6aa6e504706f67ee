// Text window for reports: a text area with File menu (open, save, save as,
// print to PDF, close) and a font choice. Files are offered with the given
// pattern; a pattern with a folder part ("results/*.rpt*") starts the file
// dialogs in that folder, and a save into a missing folder creates it. The window
// deletes itself when the user closes it, so it is made with new and not kept on the
// stack of a function that outlives a close.
#ifndef VT_EDITOR_H
#define VT_EDITOR_H

#include <QMainWindow>
#include <QString>

class QTextEdit;

class VT_Editor : public QMainWindow
{
    Q_OBJECT

public:
    enum Menu { Full = 0, SaveOnly = 1, None = 2 };

    VT_Editor(int menu = Full, bool read_only = false, const QString& file_pattern = "*",
              QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QTextEdit* text_area() const { return text_area_; }

    QString file_name() const { return file_name_; }  // last file opened or saved, or empty

    // Writes the text to file_name, creating missing folders; true when written.
    // A name without a folder part goes to the pattern's folder.
    bool save_to(const QString& file_name);
    bool load_from(const QString& file_name);

signals:
    // The text has been written to file_name.
    void saved(const QString& file_name);

public slots:
    void save();      // save to the last file, or ask for one
    void save_as();   // ask for a file, then save
    void open();      // ask for a file, then load it
    void print_pdf(); // ask for a PDF file name and print the text into it
    void choose_font();

private:
    QString pattern_folder() const;  // folder part of the file pattern, or "."
    QString pattern_filter() const;  // file name part of the file pattern

    QTextEdit* text_area_;
    QString file_pattern_;
    QString file_name_;
};

#endif
