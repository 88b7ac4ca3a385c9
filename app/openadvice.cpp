/*
 * Turns a failed port open into a translated sentence saying what happened and what to do, and
 * cuts it down to just what happened. OpenFailureAdvice picks the wording from the failure's kind,
 * and for network opens from its error read as a NetFailure; OpenFailureReason is built from that
 * advice, so both always start the same way.
 */
#include "openadvice.h"

#include "base/texts.h"
#include "platform/netsocket.h"

#include <algorithm>

namespace rovi {

std::string OpenFailureAdvice(const OpenFailure &failure)
{
    const std::string &device = failure.path;
    switch (failure.kind) {
    case OpenFailure::Kind::Missing:
        return Filled(Translated("OpenAdvice", "设备 %1 不存在：请检查读卡器是否已插好，或在“COM设置”中选择其他串口。"), {device});
    case OpenFailure::Kind::Permission: {
        // When joining the device's group would not help, the advice names the owner instead, and
        // falls back to root when no owner is known.
        if (!JoiningTheGroupHelps(failure))
            return Filled(Translated("OpenAdvice", "没有权限打开 %1：只有用户 %2 可以打开它；请以该用户运行本程序，或请管理员修改它的权限。"),
                          {device, failure.owner.empty() ? "root" : failure.owner});
        return Filled(Translated("OpenAdvice", "没有权限打开 %1（属于 %2 组）：请执行 sudo usermod -aG %2 $USER，然后重新登录。"),
                      {device, failure.group});
    }
    case OpenFailure::Kind::Busy: {
        if (failure.holders.empty())
            return Filled(Translated("OpenAdvice", "%1 正被其他程序占用：请关闭该程序后重试。"), {device});
        // Holders are joined with the translated separator, which goes before every holder but the
        // first, e.g. "cmdA（进程 12）、cmdB（进程 34）".
        std::string who;
        for (const PortHolder &h : failure.holders)
            who += (who.empty() ? "" : Translated("OpenAdvice", "、")) +
                   Filled(Translated("OpenAdvice", "%1（进程 %2）"), {h.command, std::to_string(h.pid)});
        return Filled(Translated("OpenAdvice", "%1 正被 %2 占用：请关闭该程序后重试。"), {device, who});
    }
    case OpenFailure::Kind::Network:
        // A NetFailure::Other leaves this inner switch and ends at the plain cannot-connect
        // sentence below.
        switch (static_cast<NetFailure>(failure.error)) {
        case NetFailure::BadAddress:
            return Filled(Translated("OpenAdvice", "%1 不是有效的网络地址：请写成 tcp://主机:端口 或 rfc2217://主机:端口。"), {device});
        case NetFailure::UnknownHost:
            return Filled(Translated("OpenAdvice", "找不到 %1 的主机：请检查主机名或 IP 地址。"), {device});
        case NetFailure::Refused:
            return Filled(Translated("OpenAdvice", "%1 拒绝连接：请检查端口号，以及串口服务器是否在该端口提供服务。"), {device});
        case NetFailure::TimedOut:
            return Filled(Translated("OpenAdvice", "连接 %1 超时：请检查串口服务器是否开机并连在网络上。"), {device});
        case NetFailure::Unreachable:
            return Filled(Translated("OpenAdvice", "无法到达 %1：请检查网络连接。"), {device});
        case NetFailure::Other: break;
        }
        return Filled(Translated("OpenAdvice", "无法连接 %1。"), {device});
    case OpenFailure::Kind::Other:
        break;
    }
    // Kind::Other, and any kind not returned above, gets the system's text for the error code
    // after the colon.
    return Filled(Translated("OpenAdvice", "打开 %1 失败：%2"), {device, SystemErrorText(failure.error)});
}

std::string OpenFailureReason(const OpenFailure &failure)
{
    std::string advice = OpenFailureAdvice(failure);
    const std::size_t colon = std::min(advice.find("："), advice.find(": "));
    if (colon != std::string::npos)
        advice.erase(colon);
    while (!advice.empty() && (advice.back() == '.' || advice.back() == ' '))
        advice.pop_back();
    // A sentence with no colon, such as "无法连接 %1。", ends in a full-width full stop, three bytes in
    // UTF-8, and it is removed here.
    if (advice.size() >= 3 && advice.compare(advice.size() - 3, 3, "。") == 0)
        advice.erase(advice.size() - 3);
    return advice;
}

} // namespace rovi
