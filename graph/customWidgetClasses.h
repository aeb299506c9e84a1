// Small widgets that remember which curve row or variable row they belong to, so that one handler
// can serve every row and learn from the sender which row it acts for.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// Each kind of row widget is a class of its own with Q_OBJECT, so a handler can use qobject_cast
// on its sender to tell the kind, then read the index.
class newCurveLE : public QLineEdit {
    Q_OBJECT
public:
    explicit newCurveLE(int index, QWidget* parent = nullptr) : QLineEdit(parent), curveIndex(index) {}
    // Set once by the constructor and const: the number does not follow when other rows are
    // removed, so it is no position in the list by itself.
    const int curveIndex;
};

class newCurveVisBtn : public QPushButton {
    Q_OBJECT
public:
    explicit newCurveVisBtn(int index, QWidget* parent = nullptr) : QPushButton(parent), curveIndex(index) {}
    const int curveIndex;
};

class newCurveColorBtn : public QPushButton {
    Q_OBJECT
public:
    explicit newCurveColorBtn(int index, QWidget* parent = nullptr)
        : QPushButton(parent), curveIndex(index) {}
    const int curveIndex;
};

class newCurveStyleBtn : public QPushButton {
    Q_OBJECT
public:
    explicit newCurveStyleBtn(int index, QWidget* parent = nullptr)
        : QPushButton(parent), curveIndex(index) {}
    const int curveIndex;
};

class newCurveXBtn : public QPushButton {
    Q_OBJECT
public:
    explicit newCurveXBtn(int index, QWidget* parent = nullptr) : QPushButton(parent), curveIndex(index) {}
    const int curveIndex;
};

// The variable rows' widgets name their field variableIndex rather than curveIndex, which keeps a
// handler for one sort of row from compiling against the other sort's widgets.
class newVariableCB : public QCheckBox {
    Q_OBJECT
public:
    newVariableCB(const QString& label, int index, QWidget* parent = nullptr)
        : QCheckBox(label, parent), variableIndex(index) {}
    // Const like the curve rows' index, so a list built for another file needs new widgets.
    const int variableIndex;
};

class newVariableColorBtn : public QPushButton {
    Q_OBJECT
public:
    explicit newVariableColorBtn(int index, QWidget* parent = nullptr)
        : QPushButton(parent), variableIndex(index) {}
    const int variableIndex;
};

class newVariableStyleBtn : public QPushButton {
    Q_OBJECT
public:
    explicit newVariableStyleBtn(int index, QWidget* parent = nullptr)
        : QPushButton(parent), variableIndex(index) {}
    const int variableIndex;
};
