// SPDX-License-Identifier: GPL-3.0-or-later
// A plot job's failure in the words of the form: the field that caused it and what to do. The
// job reports in its own terms on the console ("not a number: '05'", "'GRX'"), which stay as
// they are; the window's dialog leads with this sentence instead.
#include <QLineEdit>
#include <array>
#include <string_view>

#include "gui_parts.h"

namespace gui {

namespace {

// "A field's label" for the sentence: the field's name for screen readers.
std::string field_name(const QWidget* field) {
    return to_std(field->accessibleName());
}

std::string trimmed(const QString& text) {
    return to_std(text.trimmed());
}

bool is_number(const std::string& text) {
    return decimal_number(text).has_value();
}

}  // namespace

std::optional<FailureWords> failure_in_words(const FormFields& fields, const std::string& failure,
                                             const std::string& input_file,
                                             const std::string& input_path) {
    std::string_view text = failure;
    // A conversion reports an argument list of one: "('...',)".
    if (text.starts_with("(") && text.ends_with(",)")) text = text.substr(1, text.size() - 3);
    // The report quotes its argument.
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
        text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    // A channel that isn't in the log: the job names it alone.
    {
        const std::string name(text);
        for (const press::Field channel : press::curve_channels) {
            QLineEdit* field = text_field(fields, channel);
            if (upper_case(field->text().trimmed()) != to_q(name)) continue;
            return FailureWords{field_name(field) + ": " + name + " is no curve of " + input_file +
                                    "; the field proposes the log's curves as you type",
                                field};
        }
    }
    // A depth or a user scale limit that isn't a number.
    if (text.find("not a number: ") != std::string_view::npos) {
        for (const press::Field number :
             {press::depths_min, press::depths_max, press::track1_usermin, press::track1_usermax,
              press::track2_usermin, press::track2_usermax}) {
            QLineEdit* field = text_field(fields, number);
            const std::string value = trimmed(field->text());
            if (is_number(value)) continue;
            std::string sentence = field_name(field) + ": '" + value + "' is not a number";
            std::string pointed = value;
            for (char& c : pointed) {
                if (c == ',') c = '.';
            }
            if (pointed != value && is_number(pointed)) {
                sentence += "; write it with a point: " + pointed;
            }
            return FailureWords{sentence, field};
        }
    }
    // An input file that isn't there.
    if (text.starts_with(input_path + ": can't be opened: No such file or directory")) {
        return FailureWords{"Input File: " + input_file +
                                " is not in the input folder; the field proposes "
                                "the logs there as you type",
                            fields[press::input_file]};
    }
    // Any other failure that names its file ("output_files/.../w.jpg: can't be written: No space
    // left on device", "input_files/w.csv: line 7: ..."): said as it is, without the report's
    // quotes.
    const std::size_t colon = text.find(": ");
    if (colon != std::string_view::npos &&
        text.substr(0, colon).find('/') != std::string_view::npos) {
        return FailureWords{std::string(text), nullptr};
    }
    return std::nullopt;
}

}  // namespace gui
