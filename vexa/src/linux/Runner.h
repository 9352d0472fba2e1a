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

// The path of a program among the system's fixed folders, or empty.
std::string findProgram(const std::string& name);

} // namespace vexa::lnx
