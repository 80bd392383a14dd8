// Pieces the ledger and tax-rate screens share: the page header, state messages, badges, the
// raised buttons, form fields on pressed surfaces and the delete confirmation.
#pragma once

#include "core/theme/neumorphic_box.h"
#include "features/banking/widgets/banking_parts.h"  // failureText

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

// The bar on top of a screen: a back arrow while there is a page to return to, and the
// centred title.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    PageHeader(CellContainer& cells, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CellContainer& m_cells;
    QAbstractButton* m_back;
    QLabel* m_title;
};

// A turning arc: something is loading.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(int diameter = 28, QColor color = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QColor m_color;
    int m_timer = 0;
    int m_angle = 0;
};

// A centred text that fills its space: "No data available", an error.
QLabel* centredMessage(const QString& text, const QString& objectName = QStringLiteral("stateMessage"));

// Bold upper-case text on a 10 % tint with a thin border: "POSTED", "INVOICE".
class Badge : public QWidget {
    Q_OBJECT
public:
    Badge(const QString& text, const QColor& color, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

// A filled tinted circle with a short text (an account code) or the percent sign.
class TintedCircle : public QWidget {
    Q_OBJECT
public:
    TintedCircle(const QString& text, const QColor& color, int diameter = 40, QWidget* parent = nullptr);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

// A red outlined trash-can button.
class DeleteIconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DeleteIconButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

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
    BusyIndicator* m_spinner;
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
QComboBox* flatComboBox(const QString& objectName);

// A modal confirmation with Cancel and a red Delete. Delete runs `action`; when it succeeds
// `done` runs and the dialog closes. A failure keeps the dialog open and shows its text there.
void confirmDelete(QWidget* parent, const QString& title, const QString& text, std::function<QFuture<void>()> action,
                   std::function<void()> done = {});

// A scroll area with no frame and a transparent page, holding `content`.
QWidget* scrollingPage(QWidget* content);

}  // namespace kesto
