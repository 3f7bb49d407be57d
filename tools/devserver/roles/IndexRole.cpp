// GET /: a short page that says what this server plays and how to steer it.
#include "devserver/Role.h"

namespace devserver {

namespace {

// The raw string is closed before TINTORA_VERSION and reopened after it, so the compiler joins the
// three literals into one; the macro must therefore expand to a string literal. Inside the page, a
// closing parenthesis directly followed by a double quote would end the literal early.
constexpr const char* kPage = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>tintora-devserver</title></head>
<body>
<h1>tintora-devserver )" TINTORA_VERSION R"(</h1>
<p>The game's remote parties on one loopback address, with fault injection.
Documentation: tools/devserver/README.md.</p>
<h2>Roles</h2>
<ul>
<li><code>GET /remote-config</code>: the remote-configuration document</li>
<li><code>GET /storage/v0/b/tintora-levels.appspot.com/o/NAME?alt=media&amp;token=T</code>: the file storage (the published level set)</li>
<li><code>GET /cdn-main/NAME</code>, <code>GET /cdn-fallback/NAME</code>: the two content hosts</li>
<li><code>/echo/...</code>: any method; answers what it received</li>
<li><code>POST /ovra/...</code>: the maker's backend (accounts, sign-in, bindings, renewals, devices, push events, CPM)</li>
<li><code>POST /cloud/signin</code>: the cloud sign-in with the backend's custom token</li>
</ul>
<h2>Admin API</h2>
<ul>
<li><code>GET|POST|DELETE /admin/faults</code>: the fault rules (POST {"prefix":"/cdn-main/","mode":"status 503","count":3})</li>
<li><code>GET|POST /admin/remote-config</code>: the document / merge values into it</li>
<li><code>GET|DELETE /admin/requests</code>: the request log (secrets redacted) / empty it</li>
<li><code>POST /admin/reset</code>: faults, log and remote configuration back to the start</li>
<li><code>GET /admin/ovra/accounts</code>, <code>/admin/ovra/devices</code>, <code>/admin/ovra/push-events</code>: what the backend holds</li>
</ul>
</body></html>
)";

}  // namespace

void RegisterIndexRole(RoleContext& context) {
    // The lambda captures nothing and needs just the constant page, so it does not depend on the
    // context once the route is registered.
    context.http.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        // The charset repeats the page's meta tag, so both have to change together if the encoding
        // ever does.
        res.set_content(kPage, "text/html; charset=utf-8");
    });
}

}  // namespace devserver
