#pragma once

#include "ParameterStore.h"

#include <QString>

#include <functional>

class QObject;
class TController;

// What the connected controller holds, for the list of what a write would
// change: the store's own record when the store is this controller's (what
// it last read or sent, what Send compares with), otherwise parameters
// 1..140 read afresh, outside the store.

// A controller answers on the link and has said which model it is.
bool ControllerConnected(const TController &c);

// The store is the connected controller's own read: its record is current.
bool StoreIsControllersOwn(const TController &c);

inline constexpr int kHeldReadTimeoutMs = 10000;

// `done` runs once, on the UI thread while `context` lives: ok with the
// values, or not with the reason (no answer, link gone, refused reply).
void FetchHeldParameters(TController &c, QObject *context,
                         std::function<void(bool ok, const TParamArray &held, const QString &error)> done);
