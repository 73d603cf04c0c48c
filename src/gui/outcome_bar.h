// SPDX-License-Identifier: GPL-3.0-or-later
// The bar below the form that tells the outcome of the last press (outcome_bar.cpp): hidden until
// there is something to tell.
#pragma once

#include <QFrame>
#include <QString>
#include <string>

class QLabel;
class QPushButton;
class QWidget;

namespace gui {

class OutcomeBar : public QFrame {
  public:
    // `window` is the parent of the boxes that the bar's buttons open.
    explicit OutcomeBar(QWidget* window);

    // "Plotted NAME: FOLDER", with buttons that open the PDF and its folder, and one that shows
    // the press's warnings (their lines as printed) when it had any.
    void tell_plotted(const std::string& input, const std::string& pdf,
                      const std::string& warnings);
    // The files were written but `path` wasn't opened, for the reason `why`: the files named,
    // with the button that opens their folder.
    void tell_opener_failure(const std::string& path, const QString& why);
    // A press that saved or plotted nothing: `text` (the failure in the user's words) in the bar,
    // with a button that shows `details` (what the press printed). Taken by the failure dialog's
    // test hook while one is set.
    void tell_failure(const QString& text, const QString& details);
    // Hides the bar: the press had no plot to tell of.
    void clear_outcome();

    // The PDF last handed to open_in_viewer while the bar was there.
    const std::string& last_opened_pdf() const { return opened_pdf_; }
    void forget_opened_pdf() { opened_pdf_.clear(); }
    // Hands `path` to the desktop's opener; its failure, seen later, is told here.
    void open_in_viewer(const std::string& path);

  private:
    void set_text(const QString& text);
    void start_opener(const std::string& path, bool is_pdf);
    void show_text_box(const QString& heading, const QString& text);

    QWidget* window_;
    QLabel* label_ = nullptr;
    QPushButton* open_pdf_button_ = nullptr;
    QPushButton* open_folder_button_ = nullptr;
    QPushButton* warnings_button_ = nullptr;
    QPushButton* details_button_ = nullptr;
    std::string shown_pdf_;       // the PDF that the bar names
    std::string shown_warnings_;  // the press's warnings, as printed
    QString shown_details_;       // what the failed press printed
    std::string opened_pdf_;      // the PDF last handed to the viewer
    unsigned press_ = 0;          // counts the presses (clear_outcome), so that late news is known
};

}  // namespace gui
