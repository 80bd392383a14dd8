// Pieces the banking screens share: the screen's bar, the loading/message/content switch of
// an asynchronous value, a clickable raised surface and the failure text.
#pragma once

#include "core/theme/neumorphic_box.h"
#include "core/utils/app_exception.h"  // failureText

#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <exception>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kesto {

QLabel* makeLabel(const QString& text, int pixelSize, bool bold, QWidget* parent = nullptr);
void setLabelColor(QLabel* label, const QColor& color);
// Labels keep their alignment in right-to-left languages: put the text at the start side.
void alignToStart(QLabel* label);
// Does so for every field label, field error and line edit under `root` (after a language change).
void alignFieldLabels(QWidget* root);

// The bold caption above a form field.
QLabel* fieldLabel(QWidget* parent = nullptr);
// The red text under a field whose check failed; hidden while empty.
QLabel* fieldError(QWidget* parent = nullptr);
void setFieldError(QLabel* error, const QString& text);
// A thin running bar while a list for a field loads.
QProgressBar* thinProgressBar(QWidget* parent = nullptr);
// The form's main button: 260 wide, white text on `color`.
QPushButton* formButton(const QColor& color, QWidget* parent = nullptr);

// Drop-downs of the forms: a chevron at the end side and, when asked, a small line icon at
// the start side (kept there in right-to-left languages). `iconItems`: the items carry icons,
// which the box keeps drawing itself.
enum class ComboGlyph { None, Globe, Exchange };
void decorateCombo(QComboBox* box, ComboGlyph glyph = ComboGlyph::None, bool iconItems = false);

// A text at the start of a line edit (a currency code before an amount). Call
// placeLineEditPrefix again after changing the prefix's text.
void setLineEditPrefix(QLineEdit* edit, QLabel* prefix);
void placeLineEditPrefix(QLineEdit* edit, QLabel* prefix);

// A spinning arc while something loads.
class ProgressRing : public QWidget {
public:
    explicit ProgressRing(int diameter = 36, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};

// Title centred, a back arrow at the start side when asked for, actions at the end side.
class ScreenBar : public QWidget {
    Q_OBJECT
public:
    ScreenBar(bool withBack, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;
    void addAction(QWidget* action);

signals:
    void backClicked();

private:
    QLabel* m_title;
    QHBoxLayout* m_actions;
    QWidget* m_lead;
};

// Shows a progress ring, a centred message, or the content.
class AsyncArea : public QStackedWidget {
public:
    explicit AsyncArea(QWidget* content, QWidget* parent = nullptr);
    void showLoading();
    void showMessage(const QString& text);
    void showContent();
    QString message() const;
    bool showsContent() const { return currentIndex() == 2; }

private:
    QLabel* m_message;
};

// A raised surface that works as a button: click, Enter or Space.
class ClickableBox : public NeumorphicBox {
    Q_OBJECT
public:
    explicit ClickableBox(QWidget* child, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_down = false;
};

}  // namespace kesto
