// What the user typed or chose on a form and has not saved. The form it watches asks before the
// user leaves it by the back keys, the back arrow or the sidebar ("Leave without saving?"); a
// form with nothing typed goes at once. A field is watched from the moment it takes the focus,
// which every field does before it is typed into, and those shown at first at once.
//
//   m_unsaved = new UnsavedInput(this);      // in the form's constructor
//   m_unsaved->clear();                      // saved: leaving loses nothing
#pragma once

#include <QFuture>
#include <QObject>

class QWidget;

namespace kesto {

class UnsavedInput : public QObject {
    Q_OBJECT
public:
    explicit UnsavedInput(QWidget* form);

    bool has() const { return m_unsaved; }
    // For what a form changes without a field of its own (a line added to a basket).
    void mark() { m_unsaved = true; }
    void clear() { m_unsaved = false; }
    // Watches every field the form holds now.
    void watchAll();

private:
    void watch(QWidget* input);
    QFuture<bool> askToLeave();

    QWidget* m_form;
    bool m_unsaved = false;
};

}  // namespace kesto
