// SPDX-License-Identifier: GPL-3.0-or-later
// The form's fields named by their labels, for the keyboard (buddies) and for assistive
// technology.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "gui_parts.h"

namespace gui {

// Each label becomes the buddy of the field or list beside it, and each field and list is named
// for assistive technology by its label within its section ("Track 1 Channel 2"): a list would
// otherwise be announced by its current entry alone and a text field not at all. A section
// label (Track 1, Depths) points at its section's first field.
void name_the_fields(QWidget* form, const FormFields& fields, QLineEdit* message) {
    using namespace press;
    struct Naming {
        const char* label;
        QWidget* field;
        const char* name;
    };
    const Naming namings[] = {
        {"type_label", fields[input_type], "Type"},
        {"input_file_label", fields[input_file], "Input File"},
        {"index_chan_label", fields[index_chan], "Depth Chan"},
        {"track1_label", fields[track1_scale], nullptr},
        {"track1_scale_label", fields[track1_scale], "Track 1 Scale"},
        {"track1_type_label", fields[track1_type], "Track 1 Type"},
        {"track1_scale_user_min", fields[track1_usermin], "Track 1 user scale min"},
        {"track1_scale_user_max", fields[track1_usermax], "Track 1 user scale max"},
        {"track1_ch1_label", fields[track1_chan1], "Track 1 Channel 1"},
        {"track1_ch2_label", fields[track1_chan2], "Track 1 Channel 2"},
        {"track2_label", fields[track2_scale], nullptr},
        {"track2_scale_label", fields[track2_scale], "Track 2 Scale"},
        {"track2_type_label", fields[track2_type], "Track 2 Type"},
        {"track2_scale_user_min", fields[track2_usermin], "Track 2 user scale min"},
        {"track2_scale_user_max", fields[track2_usermax], "Track 2 user scale max"},
        {"track2_ch1_label", fields[track2_chan1], "Track 2 Channel 1"},
        {"track2_ch2_label", fields[track2_chan2], "Track 2 Channel 2"},
        {"depths_label", fields[depths_min], nullptr},
        {"depths_min_label", fields[depths_min], "Depths Min"},
        {"depths_max_label", fields[depths_max], "Depths Max"},
        {"msg_label", message, "Message"},
    };
    for (const Naming& n : namings) {
        auto* label = form->findChild<QLabel*>(n.label);
        label->setBuddy(n.field);
        if (!n.name) continue;
        n.field->setAccessibleName(n.name);
        // An editable list hands assistive technology its text field as the part that has the
        // focus, which would otherwise have no name.
        if (auto* list = qobject_cast<QComboBox*>(n.field))
            list->lineEdit()->setAccessibleName(n.name);
        // Qt on Linux names a list by its current entry and leaves its label to the "labelled
        // by" relation that the buddy makes: the label gives the whole name there.
        label->setAccessibleName(n.name);
    }
}

}  // namespace gui
