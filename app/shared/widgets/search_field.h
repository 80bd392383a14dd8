// The search box above a list: a search icon, a borderless text field with a hint, and a
// clear cross at the end while it holds text, on a pressed surface. Escape clears it too.
#pragma once

#include <QWidget>

class QLineEdit;

namespace kesto {

class IconButton;
class NeumorphicBox;

class SearchField : public QWidget {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);

    QString text() const;
    // Drawn in the field while it is empty (not as the line edit's placeholder text: see the
    // source), and given to assistive tools as the field's description.
    void setHint(const QString& hint);
    QString hint() const;
    QLineEdit* lineEdit() const { return m_edit; }
    IconButton* clearButton() const { return m_clear; }
    // Empties the field and reports the empty text.
    void clear();
    // The clear cross shows only for a text that is more than blanks (a search that trims its
    // query); by default any text shows it.
    void setBlankCountsAsEmpty(bool blankIsEmpty);

signals:
    // Every change by the user, the clear button included.
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showClear();
    bool m_blankIsEmpty = false;
    NeumorphicBox* m_surface;
    QLineEdit* m_edit;
    IconButton* m_clear;
};

}  // namespace kesto
