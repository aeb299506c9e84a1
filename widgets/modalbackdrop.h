// The shaded, frameless backdrop that covers the screen under a modal dialog.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QDialog;

namespace fc {

// Covers the screen of `dialog` in the backdrop colour (FC_BACKDROP) at 60 % opacity, as a window of its own
// stacked under the dialog, and goes with the dialog however the dialog ends: a button, Escape, the title
// bar's close button, the window manager, hiding or deleting it. Callers never close it themselves.
class ModalBackdrop : public QWidget {
    Q_OBJECT
public:
    // Shows the backdrop for `dialog`; it belongs to the dialog's parent window (or to nothing) and
    // deletes itself when it closes. The returned pointer turns null then.
    static QPointer<ModalBackdrop> showUnder(QDialog* dialog, const QString& objectName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModalBackdrop(QDialog* dialog, const QString& objectName);
};

} // namespace fc
