// Test doubles for the evaluator: a recording object factory and a fixture
// that captures reported errors instead of writing them into the game folder.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../TestSandbox.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/VekCalculationLib.h"

namespace vek::testing_support {

// Records every factory call as one line; objects' saved state is a counted
// string naming the object, so a load can check that it read its own bytes.
struct RecordingFactory : IValueObjectFactory {
    std::vector<std::string> calls;
    std::set<std::string> live;
    bool failCreate = false;
    bool failDestroy = false;

    bool CreateObject(std::string_view type, std::string_view, std::string_view name) override {
        calls.push_back("create " + std::string(type) + " " + std::string(name));
        if (failCreate) return false;
        live.insert(std::string(name));
        return true;
    }
    bool DestroyObject(std::string_view name) override {
        calls.push_back("destroy " + std::string(name));
        live.erase(std::string(name));
        return !failDestroy;
    }
    void SaveObjectState(ByteWriter& out, std::string_view name) override {
        out.CountedString("state:" + std::string(name));
    }
    bool LoadObjectState(ByteReader& in, std::string_view type, std::string_view name) override {
        const std::string state = in.CountedString();
        if (in.Failed() || state != "state:" + std::string(name)) return false;
        calls.push_back("load " + std::string(type) + " " + std::string(name));
        live.insert(std::string(name));
        return true;
    }
};

class CalculationTest : public ::testing::Test {
protected:
    test::TestSandbox sandbox_{"vek-calculation"};

    // Reported messages without the "[ERROR]:" prefix, in UTF-8.
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& line : ErrorLines()) {
            std::string_view l = line;
            if (l.starts_with("[ERROR]:")) l.remove_prefix(8);
            out.push_back(SjisToUtf8(l));
        }
        ClearErrors();
        return out;
    }
};

}  // namespace vek::testing_support
