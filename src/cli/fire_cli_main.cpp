// fire-cli: one command to the controller from a shell, a batch file or cron.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "cli/cli_commands.h"
#include "cli/cli_field.h"
#include "cli/cli_options.h"
#include "cli/utf8_files.h"
#include "link/exchange_trace.h"
#include "link/gateway_transport.h"
#include "link/hex.h"
#include "link/result.h"
#include "link/serial_line.h"
#include "link/serial_transport.h"
#include "link/tcp_client.h"

namespace {

int usageError(const std::string& why) {
  std::fprintf(stderr, "fire-cli: %s\n%s", why.c_str(), fc::cli::usageLine().c_str());
  return 2;
}

int linkError(const fc::cli::Options& opt, const std::string& status,
              const fc::cli::WriteProgress* progress = nullptr) {
  std::fprintf(stderr, "%s\n", status.c_str());
  if (opt.json && !opt.command.empty())
    std::printf("%s\n", fc::cli::failureJson(opt.command[0], 1, status, progress).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The status texts are UTF-8; a console shows them only when told so.
  ::SetConsoleOutputCP(CP_UTF8);
#else
  // A reader that went away (`| head`) is a failed write, reported and exit 1,
  // not a silent death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  // So is a file size limit (ulimit -f) met by events sent to a file or by a backup.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  using namespace fc;
  const std::vector<std::string> args = cli::utf8Arguments(argc, argv);
  cli::Options opt;
  std::string error;
  switch (cli::parseOptions(args, opt, error)) {
    case cli::Parse::Help: std::fputs(cli::helpText().c_str(), stdout); return 0;
    case cli::Parse::Version: std::puts("fire-cli " FC_VERSION); return 0;
    case cli::Parse::Error: return usageError(error);
    case cli::Parse::Ok: break;
  }
  const bool tcp = opt.link == cli::LinkKind::Tcp;
  cli::Plan plan;
  cli::FieldCommand field;
  const bool isField = cli::isFieldCommand(opt.command);
  if (isField ? !cli::planField(opt.command, field, error) : !cli::planCommand(opt.command, tcp, plan, error)) {
    return usageError(error);
  }

  std::FILE* trace = nullptr;
  if (!opt.traceFile.empty()) {
    trace = cli::openUtf8(opt.traceFile, "a");
    if (trace == nullptr) return usageError("cannot open the trace file " + opt.traceFile);
  }

  // A failed write says how far it got, even when the link never opened.
  cli::WriteProgress progress{0, isField ? 0 : cli::planWriteBytes(plan)};
  ConsoleState state;
  LinkState link;
  link.address = HexToByte(opt.address.empty() ? cli::defaultAddress(opt.link) : opt.address);
  TcpClient client;
  PlatformSerialLine line;
  GatewayTransport gateway(client);
  SerialTransport serial;
  const std::string path = opt.link == cli::LinkKind::Com ? comDevicePath(opt.com) : opt.device;
  serial.setSpeed(opt.speed.empty() ? cli::defaultSpeed(opt.link) : opt.speed);
  if (tcp) {
    link.name = "TCP";
    if (!client.startConnect(opt.host, opt.port) || !client.pollConnected(opt.timeoutMs)) {
      return linkError(opt, std::string(fc::resultText(fc::ResultCode::NoConnection)), &progress);
    }
    link.transport = &gateway;
  } else {
    link.name = opt.link == cli::LinkKind::Com ? std::to_string(opt.com) : opt.device;
    if (!line.open(path)) {
      if (trace != nullptr) {
        std::fprintf(trace, "%s\n",
                     openFailureTraceLine(std::chrono::system_clock::now(), link.name, line.openError()).c_str());
        std::fclose(trace);
      }
      return linkError(opt, std::string(fc::resultText(fc::ResultCode::PortBusy)) + " (" + line.openError() + ")",
                       &progress);
    }
    serial.setLine(&line);
    link.transport = &serial;
  }
  link.open = true;

  Transaction tx(state, link);
  bool traceFailed = false;
  if (trace != nullptr) {
    tx.setObserver([&](const ExchangeRecord& r) {
      if (traceFailed) return;
      if (std::fprintf(trace, "%s\n", exchangeTraceLine(r).c_str()) < 0 || std::fflush(trace) != 0) {
        traceFailed = true;  // said once; the command goes on
        std::fprintf(stderr, "fire-cli: cannot write the trace to %s; tracing stops\n", opt.traceFile.c_str());
      }
    });
  }
  int code = 0;
  std::string output;
  std::vector<uint8_t> replyBytes;
  if (isField) {
    // Only between polls of a follow, to the gateway or device the command
    // was given; a connection that is up or still being made is left as it
    // is, and so is a serial line that is still open.
    const auto reconnect = [&] {
      if (!tcp) {
        if (!link.open && line.open(path)) {
          serial.setLine(&line);
          link.open = true;
        }
        return;
      }
      if (client.active() || (client.connecting() && client.pollConnected(0))) return;
      (void)client.reactivate(opt.timeoutMs);
    };
    code = cli::runField(field, opt, tx, reconnect);
  } else if (!cli::runPlan(plan, tx, output, progress, &replyBytes)) {
    // A split write that failed part-way says how much landed.
    const std::string status = link.status.empty() ? "exchange failed" : link.status;
    code = linkError(opt, output.empty() ? status : status + " (" + output + ")", &progress);
  } else if (opt.json) {
    std::printf("%s\n", cli::plainJson(opt.command, output, replyBytes).c_str());
  } else if (plan.show != cli::Show::Nothing) {
    std::printf("%s\n", output.c_str());
  }
  if (trace != nullptr) std::fclose(trace);
  // A script reads the bytes from standard output: lost there, they are no
  // success. A command that failed has said why already (the events say
  // this same loss themselves).
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    if (code != 0) return code;
    std::fprintf(stderr, "fire-cli: cannot write to standard output\n");
    return 1;
  }
  return code;
}
