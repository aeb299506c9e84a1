// The settings page's field looks, shared by its sections: a checked field is blue and underlined,
// an invalid one red and framed.
#pragma once

#include "widgets/palette.h"

#include <QString>

namespace fc {

inline QString validFieldStyle() {
    return QStringLiteral("color: " FC_BLUE "; border: none; border-bottom: 1px solid " FC_FIELD_LINE ";");
}
inline QString invalidFieldStyle() {
    return QStringLiteral("color: red; border:1px solid red;");
}
inline const QString kFieldLabelStyle = QStringLiteral("font-size: 15px; color: " FC_TEXT ";");
// The gap between a section's two columns: on the narrowest screens (sub-titles of 300 px, 1024 px
// wide) the two columns fit beside the menu only with a narrow gap; wider screens keep a generous one.
inline int sectionColumnGap(int subtitleWidth) {
    return subtitleWidth <= 300 ? 20 : 60;
}
// The least width of a long text field (a path, a remote), narrower on the narrowest screens.
inline int longFieldWidth(int subtitleWidth) {
    return subtitleWidth <= 300 ? 150 : 220;
}
// A check box without text has no focus rectangle of its own: the ring shows where Tab went.
inline const QString kCheckBoxStyle =
    QStringLiteral("QCheckBox::indicator { width: 20px; height: 20px; }"
                   "QCheckBox { border: 2px solid transparent; border-radius: 4px; }"
                   "QCheckBox:focus { border-color: " FC_FOCUS "; }");

} // namespace fc
