// Stand-in application server and data host for running and testing the app.
// This first version only listens and answers a health check; the commands
// and the data host come on top of it.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
httplib::Server *g_server = nullptr;

void stopOnSignal(int)
{
    if (g_server)
        g_server->stop();
}

void usage()
{
    std::puts("usage: lanyu-sample-server [--host ADDR] [--port N]\n"
              "  --host ADDR  address to listen on (default 127.0.0.1)\n"
              "  --port N     port to listen on; 0 picks a free one (default 10082)");
}
} // namespace

int main(int argc, char *argv[])
{
    std::string host = "127.0.0.1";
    int port = 10082;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        if ((arg == "--host" || arg == "--port") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--host")
                host = value;
            else
                port = std::atoi(value.c_str());
            continue;
        }
        std::fprintf(stderr, "lanyu-sample-server: unknown argument %s\n", arg.c_str());
        usage();
        return 2;
    }

    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.Get("/__control/ping", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("{\"ok\":true}", "application/json");
    });

    if (port == 0) {
        port = server.bind_to_any_port(host.c_str());
    } else if (!server.bind_to_port(host.c_str(), port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "lanyu-sample-server: cannot listen on %s\n", host.c_str());
        return 1;
    }
    std::printf("listening on http://%s:%d\n", host.c_str(), port);
    std::fflush(stdout);

    g_server = &server;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    server.listen_after_bind();
    g_server = nullptr;
    return 0;
}
