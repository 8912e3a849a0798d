#pragma once

#include <QString>
#include <QWidget>

// Creates a child widget that tests and handlers find by its object name.
template <typename T, typename... Args> T *Named(QWidget *parent, const char *name, Args &&...args)
{
    T *widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
