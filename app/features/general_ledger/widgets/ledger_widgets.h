// Pieces the ledger and tax-rate screens share: label helpers, the raised buttons, form fields
// on pressed surfaces and the delete confirmation. (Headers, badges, state messages and the
// delete button come from the screen kit in shared/widgets.)
#pragma once

#include "core/theme/neumorphic_box.h"
#include "features/banking/widgets/banking_parts.h"  // failureText
#include "shared/widgets/badges.h"
#include "shared/widgets/delete_icon_button.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/loading_spinner.h"

#include <QAbstractButton>
#include <QColor>
#include <QFuture>
#include <QLabel>
#include <QString>
#include <exception>
#include <functional>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace kesto {

class CellContainer;

QColor withAlpha(QColor color, qreal alpha);
// The theme's font at a pixel size and weight.
QFont uiFont(int pixelSize, QFont::Weight weight = QFont::Normal);
// A label in the theme's font; `color` empty means the primary text colour.
QLabel* textLabel(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal, const QColor& color = {});
// Leading/trailing alignment in the current language's direction.
Qt::Alignment leading();
Qt::Alignment trailing();

// A raised surface that acts as a button: blue with white bold text (primary) or the page's
// colour with bold text. It sinks in while pressed; Enter and Space press it too. While busy
// it is disabled and shows a small turning arc in place of the text.
class SurfaceButton : public NeumorphicBox {
    Q_OBJECT
public:
    SurfaceButton(const QString& text, bool primary, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    bool m_primary;
    bool m_busy = false;
    bool m_hover = false;
    QLabel* m_label;
    LoadingSpinner* m_spinner;
};

// A caption above an input on the pressed surface.
class FormField : public QWidget {
    Q_OBJECT
public:
    FormField(QWidget* input, QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    QLabel* caption() const { return m_caption; }
    QWidget* input() const { return m_input; }
    // The trailing unit shown inside the field ("%").
    void setSuffix(const QString& suffix);

private:
    QLabel* m_caption;
    QLabel* m_suffix;
    QWidget* m_input;
};
QLineEdit* flatLineEdit(const QString& objectName);

// A modal confirmation with Cancel and a red Delete. Delete runs `action`; when it succeeds
// `done` runs and the dialog closes. A failure keeps the dialog open and shows its text there.
void confirmDelete(QWidget* parent, const QString& title, const QString& text, std::function<QFuture<void>()> action,
                   std::function<void()> done = {});

// A scroll area with no frame and a transparent page, holding `content`.
QWidget* scrollingPage(QWidget* content);

}  // namespace kesto
