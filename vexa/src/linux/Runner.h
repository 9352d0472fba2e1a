// Runs a plan: before each step its checks against the machine as it is now, then the step (a
// program run with execve, no shell, or a sysfs write); stops at the first failure and says
// which step failed and what was done before it.
#pragma once

#include "linux/Plan.h"

#include <functional>
#include <string>
#include <vector>

namespace vexa::lnx {

struct Effects {
    std::function<Machine()> reread;
    // Runs argv; returns the exit status (-1 when it could not be started) and its output.
    std::function<int(const std::vector<std::string>& argv, std::string& output)> run;
    // Writes value to path; returns an empty text, or why it failed.
    std::function<std::string(const std::string& path, const std::string& value)> write;
    // Waits until the array (md device, or a new array's name) holds all its data on its
    // attached members and `member`, when given, is one of them; returns an empty text, or why
    // it stopped waiting.
    std::function<std::string(const std::string& array, const std::string& member)> wait;
    // Called when a step begins (its index) and when it has ended (index, and an empty text or
    // why it failed): the plan's record is written as it goes.
    std::function<void(std::size_t step)> began;
    std::function<void(std::size_t step, const std::string& failure)> ended;
};

struct RunReport {
    bool ok = true;
    std::size_t stepsDone = 0;
    std::string error; // which step failed, how, and what had been done
};

RunReport runPlan(const Plan& plan, const Effects& effects);

// The real effects: a fresh read of the machine, execve of the program found in /usr/sbin,
// /usr/bin, /sbin or /bin with a fixed environment, and open/write of sysfs attributes.
Effects systemEffects(const Settings& settings);

// Waits as Effects::wait does, reading <sys>/block/<md>/md every `pollMs` milliseconds; gives up
// when md has begun nothing for `stallMs` (an array left auto-read-only, say).
std::string waitForArray(const Settings& settings, const std::string& array,
                         const std::string& member, int pollMs = 500, int stallMs = 60000);

// The path of a program among the system's fixed folders, or empty.
std::string findProgram(const std::string& name);

} // namespace vexa::lnx
