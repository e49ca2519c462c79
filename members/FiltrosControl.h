#pragma once
// Small event filters the member windows put on their controls.
#include <QObject>
#include <functional>

// Runs `accion` when the watched control takes the focus (kind FocusIn) or loses it
// (FocusOut), guarded.
class AlFoco : public QObject {
public:
    AlFoco(QObject *padre, bool alEntrar, std::function<void()> accion);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool alEntrar_;
    std::function<void()> accion_;
};

// Runs `accion` before the watched control takes a key that types or deletes text.
class AntesDeTeclear : public QObject {
public:
    AntesDeTeclear(QObject *padre, std::function<void()> accion);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::function<void()> accion_;
};
