/*
 * Starts the helper executable and follows it through its messages to its end.
 * PluginChild::start() waits for a Hello and hands back a child ready for requests, while
 * runWork() reads steps and a final report until the messages stop, then compares the reported
 * code with the real exit. Both turn a clean exit that came too early into a failure, so that
 * ChildEnd explains what went wrong.
 */
#include "plugin_host/plugin_child.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "plugin_host/peer_target.h"

namespace rijndael::plugin {

namespace {

bool isExecutable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string pluginFile(const std::string& argument) {
    // Tested first, because "--exec=2:ls" has no slash: with "./" put before it, it would no
    // longer be recognised as a peer target.
    if (isPeerTarget(argument)) return argument;
    return argument.find('/') == std::string::npos ? "./" + argument : argument;
}

std::vector<std::string> pathsFromHere() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error || here.empty()) return {};
    return {"--paths-from", here.string()};
}

std::string helperExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / "rijndael-vectors-plugin-host",
          folder / ".." / "libexec" / "rijndael-vectors" / "rijndael-vectors-plugin-host"}) {
        if (isExecutable(candidate.string())) return candidate.lexically_normal().string();
    }
    return {};
}

ChildLimits Launch::limits() const {
    const bool peer = isPeerTarget(plugin);
    // The first value limits processor time and the last elapsed time. With the default of 10
    // minutes, a plug-in gets 10 of processor time and 100 elapsed, a peer 100 and 10.
    return {peer ? timeout * 10 : timeout, memoryMiB, peer ? timeout : timeout * 10};
}

std::unique_ptr<PluginChild> PluginChild::start(const Launch& launch, ChildEnd& end) {
    std::unique_ptr<PluginChild> child(new PluginChild);
    const ChildSetup setup{true, true, true, {}};
    if (!child->process_.start(launch.helper, {launch.plugin}, setup, launch.limits(), end)) return nullptr;

    MessageType type{};
    std::vector<unsigned char> payload;
    const ReadStatus status = child->next(type, payload);
    // The exact size is required because the payload is copied over the struct as raw bytes. The
    // name's last byte is then set to zero, so it ends within its array whatever was sent.
    if (status == ReadStatus::Ok && type == MessageType::Hello && payload.size() == sizeof(HelloInfo)) {
        std::memcpy(&child->hello_, payload.data(), sizeof(HelloInfo));
        child->hello_.name[sizeof child->hello_.name - 1] = '\0';
        return child;
    }
    end = child->finish();
    if (status == ReadStatus::Ok && type == MessageType::LoadFailed) {
        end = {ChildEnd::Refused, 0, 0, std::string(payload.begin(), payload.end())};
    } else if (end.kind == ChildEnd::Finished) {
        // Status 0 without a Hello is still a failed start, so it is not passed on as Finished.
        end = {ChildEnd::Exited, 0, 0, {}};
    }
    return nullptr;
}

WorkEnd runWork(const std::string& helper, const std::vector<std::string>& args, const ChildLimits& limits,
                const ChildSetup& setup) {
    WorkEnd work;
    ChildProcess child;
    if (!child.start(helper, args, setup, limits, work.end)) return work;
    MessageType type{};
    std::vector<unsigned char> payload;
    bool& reported = work.reported;
    bool malformed = false;
    ReadStatus status;
    while ((status = child.next(type, payload)) == ReadStatus::Ok) {
        if (type == MessageType::WorkStep) {
            // Each step replaces the one before, so after a crash this names the last one
            // announced.
            work.step.assign(payload.begin(), payload.end());
        } else if (type == MessageType::WorkDone && !reported && payload.size() >= sizeof(std::int32_t)) {
            std::int32_t code = 0;
            std::memcpy(&code, payload.data(), sizeof code);
            work.code = code;
            work.message.assign(payload.begin() + sizeof code, payload.end());
            reported = true;
        } else {
            // A second WorkDone also lands here, as does one too short to hold its code.
            malformed = true;
            break;
        }
    }
    // A child that broke the protocol is killed first, so that finish() does not wait for it to
    // end by itself.
    if (malformed || status == ReadStatus::Malformed) child.kill();
    ChildEnd end = child.finish();
    if (malformed || status == ReadStatus::Malformed) {
        work.end = {ChildEnd::Broken, 0, 0, "a malformed message"};
        return work;
    }
    if (!reported) {
        // However it ended, its work did not.
        work.end = end;
        if (end.kind == ChildEnd::Finished) work.end = {ChildEnd::Exited, 0, 0, {}};
        if (work.end.kind == ChildEnd::Exited) work.end.text = "before the end of its work";
        return work;
    }
    // Finished counts as status 0, and -1 stands for an end without an exit status. A child that
    // reports 1 and exits with 1 is done; one that reports 0 and exits with 3 is not, and its end
    // then reads "after its work".
    const int status0 = end.kind == ChildEnd::Exited ? end.status : end.kind == ChildEnd::Finished ? 0 : -1;
    if (status0 == work.code) {
        work.done = true;
        return work;
    }
    work.end = end;
    if (end.kind == ChildEnd::Finished) work.end = {ChildEnd::Exited, 0, 0, {}};
    if (work.end.kind == ChildEnd::Exited || work.end.kind == ChildEnd::Crashed ||
        work.end.kind == ChildEnd::TimedOut || work.end.kind == ChildEnd::OverMemory)
        work.end.text = "after its work";
    return work;
}

}  // namespace rijndael::plugin
