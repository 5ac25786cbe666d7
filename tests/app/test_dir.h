/*
 * Gives a test a folder of its own and can make a folder the working directory, both undone by
 * destructors. Declare the ScopedChdir after the TestDir, so that the process leaves the folder
 * before it is removed.
 */
#pragma once
// A fresh, empty folder for one test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class TestDir {
public:
    TestDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart, but two objects alive in one test would share
        // this path.
        path_ = std::filesystem::temp_directory_path() /
                ("rf-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Makes `dir` the working directory for the lifetime of the object.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& dir) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedChdir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }

private:
    std::filesystem::path previous_;
};
