#pragma once
// What the test programs add to the shared precompiled header: the test
// framework and Qt Test, which nearly every test source includes.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
