#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <concepts>
#include <memory>

#include "common/AppState.h"

// The two ways every window is opened: list windows as MDI children (an open
// one is brought to the front), editors and choosers as modal dialogs.

template <typename T>
concept HasReadyData = requires(T& w) {
  { w.ReadyData() } -> std::convertible_to<bool>;
};

template <typename T>
bool RunReadyData(T& w) {
  if constexpr (HasReadyData<T>)
    return w.ReadyData();
  else
    return true;
}

// Finds an open child of class T in the area.
template <typename T>
T* FindChild(QMdiArea* area) {
  if (!area) return nullptr;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (auto* w = qobject_cast<T*>(sub->widget())) return w;
  return nullptr;
}

// Shows a new child; it frees itself when the user closes it.
template <typename T>
T* ShowAsChild(QMdiArea* area, T* w) {
  w->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow* sub = area->addSubWindow(w);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(w->windowTitle());
  sub->show();
  area->setActiveSubWindow(sub);
  return w;
}

// Like OpenChild but always a new instance ("new each time" windows).
template <typename T, typename Make>
T* OpenNewChild(QMdiArea* area, Make&& make) {
  std::unique_ptr<T> w(make());
  if (!RunReadyData(*w)) return nullptr;
  return ShowAsChild(area, w.release());
}

// Brings an open child of class T to the front, or creates one, loads it and
// shows it. Returns null when loading failed (the window reported why).
template <typename T, typename Make>
T* OpenChild(QMdiArea* area, Make&& make) {
  if (T* open = FindChild<T>(area)) {
    auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
    if (sub) {
      if (sub->isMinimized()) sub->showNormal();
      area->setActiveSubWindow(sub);
    }
    return open;
  }
  return OpenNewChild<T>(area, std::forward<Make>(make));
}

template <typename T>
T* OpenChild(QMdiArea* area = App().mdiArea) {
  return OpenChild<T>(area, [] { return new T(); });
}

// Creates the dialog, lets the caller set its inputs, loads it, runs it modally.
// True when the user confirmed (the window's IsCancel is false).
template <typename T, typename Setup>
bool OpenModal(QWidget* parent, Setup&& setup) {
  T w(parent);
  setup(w);
  if (!RunReadyData(w)) return false;
  w.exec();
  return !w.IsCancel;
}

template <typename T>
bool OpenModal(QWidget* parent) {
  return OpenModal<T>(parent, [](T&) {});
}
