// The file storage and the two content hosts, all three serving the published level set:
//   /storage/v0/b/<bucket>/o/<name>?alt=media&token=T   (T must be the object's token)
//   /cdn-main/<name>, /cdn-fallback/<name>
#include <fstream>

#include "devserver/LevelFolder.h"
#include "devserver/Role.h"

namespace devserver {

namespace {

// The whole file is read into memory before any success field is set, so a failure can still turn
// into a clean 500. A file that did not open leaves the stream failed, and then even a read of
// zero bytes reports failure.
void SendObject(httplib::Response& res, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::string bytes(ec ? 0 : size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        SendError(res, 500, "the object cannot be read");
        return;
    }
    const bool json = file.extension() == ".json";
    res.status = 200;
    // The body is assigned directly instead of through set_content, so the content type has to be
    // set by hand on the next line.
    res.body = std::move(bytes);  // level sets can be large: moved, not copied
    res.set_header("Content-Type", json ? "application/json" : "application/octet-stream");
}

}  // namespace

// Handlers run long after this function has returned, so each lambda captures its own copy of the
// local `folder`; a reference would dangle.
void RegisterStorageRole(RoleContext& context) {
    const LevelFolder folder(context.state.Options().levels);

    // The bucket part stops at the first slash while the name takes the rest, slashes included:
    // /storage/v0/b/x/o/a/b.json gives bucket "x" and name "a/b.json".
    context.http.Get(R"(/storage/v0/b/([^/]+)/o/(.+))",
                     [folder](const httplib::Request& req, httplib::Response& res) {
                         const std::string bucket = req.matches[1];
                         const std::string name = req.matches[2];
                         if (bucket != kStorageBucket) {
                             SendError(res, 404, "no such bucket");
                             return;
                         }
                         // A request without `alt` yields an empty string here and is refused with
                         // 400 like any other value than "media".
                         if (req.get_param_value("alt") != "media") {
                             SendError(res, 400, "only downloads (alt=media) are served");
                             return;
                         }
                         const auto file = folder.Find(name);
                         if (!file) {
                             SendError(res, 404, "no such object");
                             return;
                         }
                         // The token is checked after the lookup, so an unknown name answers 404
                         // whatever token it carries, and 403 means that the object exists.
                         if (!folder.AcceptsToken(name, req.get_param_value("token"))) {
                             SendError(res, 403, "the download token does not match");
                             return;
                         }
                         SendObject(res, *file);
                     });

    // Both hosts get the same handler over the same folder, so a name resolves to the same file on
    // either; unlike the storage route, they ask for no token.
    for (const char* host : {"cdn-main", "cdn-fallback"}) {
        context.http.Get(std::string("/") + host + "/(.+)",
                         [folder](const httplib::Request& req, httplib::Response& res) {
                             const auto file = folder.Find(req.matches[1]);
                             if (!file) {
                                 SendError(res, 404, "no such file");
                                 return;
                             }
                             SendObject(res, *file);
                         });
    }
}

}  // namespace devserver
