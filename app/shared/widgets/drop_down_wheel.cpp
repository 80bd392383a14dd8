#include "shared/widgets/drop_down_wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace kesto {
namespace {

class DropDownWheel : public QObject {
public:
    explicit DropDownWheel(QApplication& app) : QObject(&app) {
        setObjectName(QStringLiteral("dropDownWheel"));
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
            // A combo box takes the focus from a wheel by default, which would let the wheel
            // that merely passes over it change it after all.
            if (auto* box = qobject_cast<QComboBox*>(watched); box && box->focusPolicy() == Qt::WheelFocus)
                box->setFocusPolicy(Qt::StrongFocus);
            return false;
        case QEvent::Wheel:
            if (auto* box = qobject_cast<QComboBox*>(watched); box && !box->hasFocus()) {
                // Unhandled, so the application hands the wheel on to the widgets under the box.
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

}  // namespace

void wheelOnlyForFocusedDropDowns(QApplication& app) {
    if (!app.findChild<QObject*>(QStringLiteral("dropDownWheel"), Qt::FindDirectChildrenOnly)) new DropDownWheel(app);
}

}  // namespace kesto
