/*
 * Builds white panels: makePanel() assembles frame, shadow and vertical layout, makes the optional
 * heading through styledLabel(), and hands the layout back so that what the caller adds lands
 * below the heading.
 */
#include "widgets/panels.h"
#include "widgets/palette.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace fc {

QFrame* makePanel(const QString& title, QVBoxLayout** body, QWidget* parent, QWidget* corner) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("whitePanel"));
    // The selector names the panel because a QLabel is a QFrame too: a bare QFrame rule would also
    // give the labels inside a white background and rounded corners.
    panel->setStyleSheet(QStringLiteral("QFrame#whitePanel { background: white; border-radius: 4px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 5);
    shadow->setColor(QColor(0, 0, 0, 50));
    panel->setGraphicsEffect(shadow);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 18, 24, 20);
    layout->setSpacing(10);
    if (!title.isEmpty()) {
        auto* heading =
            styledLabel(title,
                        QStringLiteral("font-size: 18px; font-weight: 600; color: " FC_TEXT ";"
                                       "padding-bottom: 6px; border-bottom: 2px solid " FC_BLUE ";"),
                        panel);
        if (corner) {
            auto* line = new QHBoxLayout;
            line->setSpacing(12);
            line->addWidget(heading);
            // The stretch takes the spare width, so the heading's rule stays as wide as its text
            // and the corner is pushed to the right end.
            line->addStretch(1);
            line->addWidget(corner, 0, Qt::AlignTop); // beside the text, above the padding over the rule
            layout->addLayout(line);
        } else {
            layout->addWidget(heading);
        }
        layout->addSpacing(6);
    }
    *body = layout;
    return panel;
}

QLabel* styledLabel(const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(style);
    return label;
}

} // namespace fc
