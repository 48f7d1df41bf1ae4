/*
 * Sends HTTP requests through libcurl and hands each reply back as a head plus a body that is
 * pulled on demand. `start` builds one Exchange per request: `begin` sets up the transfer and
 * drives it until the final head is in, then the Exchange itself becomes the body reader of the
 * reply. There is no background thread, so bytes move only while the caller is inside `begin` or
 * `read`, where libcurl's callbacks fill the head and the buffer. The Shared record is held by the
 * client and by every live Exchange, so a reply may outlive the client that started it.
 */
#include "server/http_client.hpp"

#include <curl/curl.h>

#include <array>
#include <cstring>

#include "common/ascii.hpp"
#include "common/white_space.hpp"

namespace quilmora::server {

// libcurl lets no two threads use one connection cache at once, so connections are never shared through the share
// handle. Each exchange checks out a multi handle, with the connections its cache kept from earlier exchanges, for
// its whole life and gives it back at the end. Name lookups and TLS sessions are shared under the share's locks.
struct HttpClient::Shared {
  // Idle multi handles kept, each with the few connections its cache holds; more are closed when given back.
  static constexpr std::size_t kIdleLanes = 16;

  Shared() : handle(curl_share_init()) {}
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
  // No Exchange is left when this runs, since each holds a reference, so no easy handle still uses
  // the share. The mutexes are members and outlive this body, which matters because libcurl calls
  // the lock functions during the clean-up.
  ~Shared() {
    for (CURLM* multi : idle) curl_multi_cleanup(multi);
    if (handle) curl_share_cleanup(handle);
  }

  CURLM* check_out() {
    {
      std::lock_guard lock(idle_mutex);
      if (!idle.empty()) {
        CURLM* multi = idle.back();  // the most recently used has the freshest connections
        idle.pop_back();
        return multi;
      }
    }
    return curl_multi_init();
  }

  void give_back(CURLM* multi) {
    {
      std::lock_guard lock(idle_mutex);
      if (idle.size() < kIdleLanes) {
        idle.push_back(multi);
        return;
      }
    }
    // Done outside the lock: closing connections may take time, and other threads need the list
    // meanwhile.
    curl_multi_cleanup(multi);
  }

  CURLSH* handle;
  // One mutex for each kind of shared data, indexed by libcurl's own number for the kind.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::mutex idle_mutex;
  std::vector<CURLM*> idle;
};

namespace {

// Must run before any other libcurl call; the constructor calls it ahead of creating the share.
void initialise_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The access mode is ignored, so readers exclude each other too; a plain mutex cannot tell them
// apart.
void lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<HttpClient::Shared*>(user)->locks[data].lock();
}
void unlock_shared(CURL*, curl_lock_data data, void* user) {
  static_cast<HttpClient::Shared*>(user)->locks[data].unlock();
}

// Matches a single coding only: " GZIP " passes, "gzip, br" does not.
bool is_gzip(std::string_view encoding) {
  const auto value = ascii_lowercase(trim_white_space(encoding));
  return value == "gzip" || value == "x-gzip";
}

// One exchange; doubles as the reader of the reply body. Only the owning thread touches it.
class Exchange final : public ByteReader {
 public:
  explicit Exchange(std::shared_ptr<HttpClient::Shared> shared)
      : shared_(std::move(shared)), easy_(curl_easy_init()), multi_(shared_->check_out()) {}
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  ~Exchange() override {
    // An unfinished transfer's connection is closed here; the finished ones stay in the cache for the next user.
    if (added_) curl_multi_remove_handle(multi_, easy_);
    // The order matters: the easy handle has left the multi handle before either is released, so
    // the next user gets a lane without a foreign transfer. The header list goes last because
    // libcurl keeps a pointer to it instead of a copy.
    if (easy_) curl_easy_cleanup(easy_);
    if (multi_) shared_->give_back(multi_);
    if (header_list_) curl_slist_free_all(header_list_);
  }

  Result<UpstreamHead> begin(UpstreamRequest request, const HttpClientSettings& settings) {
    if (!easy_ || !multi_) return make_error("io", "out of memory");
    upload_ = std::move(request.body);
    follow_redirects_ = settings.max_redirects > 0;
    const bool has_range = find_header(request.headers, "Range").has_value();
    const bool has_encoding = find_header(request.headers, "Accept-Encoding").has_value();
    for (const auto& pair : request.headers) {
      header_list_ = curl_slist_append(header_list_, (pair.name + ": " + pair.value).c_str());
    }
    // curl would otherwise wait for an interim reply before large bodies.
    header_list_ = curl_slist_append(header_list_, "Expect:");
    if (upload_ && !request.body_length) header_list_ = curl_slist_append(header_list_, "Transfer-Encoding: chunked");

    curl_easy_setopt(easy_, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_SHARE, shared_->handle);
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    // Keeps libcurl from using signals for timeouts, which does not mix with several threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, settings.user_agent.c_str());
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connect_timeout.count()));
    // Under one byte per second for the whole stall time ends the transfer. Total time has no
    // limit, so a long stream may run on while bytes arrive.
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stall_timeout.count()));
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, settings.max_redirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, settings.max_redirects);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.test_ca_file.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, settings.test_ca_file.c_str());
    // A range counts bytes of the encoded form, and a slice of gzip cannot be unpacked alone; a
    // caller that names its own encodings gets the bytes as sent.
    if (!has_range && !has_encoding) {
      curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip");
      asked_gzip_ = true;
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, header_list_);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Exchange::on_header);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Exchange::on_body);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);

    // HEAD needs NOBODY, since a custom method changes only the word sent and libcurl would still
    // wait for a body. For the same reason UPLOAD is what makes a body go out, while the custom
    // method keeps its name from becoming PUT.
    if (request.method == "GET") {
      curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
      curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else {
      curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      if (upload_) {
        curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &Exchange::on_upload);
        curl_easy_setopt(easy_, CURLOPT_READDATA, this);
        if (request.body_length) {
          curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(*request.body_length));
        }
      }
    }
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return make_error("io", "cannot start the transfer");
    added_ = true;

    while (!head_complete_ && !done_) drive();
    // The transfer ended before a final head, for instance on a failed connection or one redirect
    // too many. An error status such as 404 is a complete head and is returned as a normal reply.
    if (!head_complete_) {
      return make_error("offline", result_ == CURLE_OK ? "no reply" : curl_easy_strerror(result_));
    }
    const auto encoding = find_header(head_.headers, "Content-Encoding");
    // Tells the caller that the body arrives unpacked although the headers still describe the
    // packed bytes.
    head_.decoded_gzip = asked_gzip_ && encoding && is_gzip(*encoding);
    return head_;
  }

  // Blocks until there are bytes or the transfer ends; zero means the end, or an empty `out`. With
  // 5 bytes buffered and room for 3, it gives 3, then 2 on the next call without touching the
  // network.
  Result<std::size_t> read(std::span<std::byte> out) override {
    while (offset_ == buffer_.size() && !done_) {
      buffer_.clear();
      offset_ = 0;
      if (paused_) {
        // Cleared before resuming, because libcurl may deliver the held bytes inside that call and
        // on_body may pause again.
        paused_ = false;
        curl_easy_pause(easy_, CURLPAUSE_CONT);
      }
      drive();
    }
    if (offset_ == buffer_.size()) {
      // A failure is reported only after the bytes received before it have been handed out.
      if (result_ != CURLE_OK) return make_error("io", curl_easy_strerror(result_));
      return std::size_t{0};
    }
    const auto n = std::min(out.size(), buffer_.size() - offset_);
    std::memcpy(out.data(), buffer_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  static constexpr std::size_t kBufferLimit = 1024 * 1024;

  // One step of the transfer. The multi handle carries only this exchange, so a finished message
  // is always ours. The wait of up to a second is skipped once there is something to return.
  void drive() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        done_ = true;
        result_ = message->data.result;
      }
    }
    if (!done_ && !(head_complete_ && offset_ < buffer_.size())) {
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Exchange*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      // A new status line starts a new head (after a 1xx interim reply).
      self->head_ = UpstreamHead{};
      // "HTTP/1.1 200 OK" has its first space at 8, so the three characters from 9 give 200.
      const auto space = line.find(' ');
      if (space != std::string_view::npos)
        self->head_.status = std::atoi(std::string(line.substr(space + 1, 3)).c_str());
    } else if (line == "\r\n" || line == "\n") {
      // The head of a redirect the client goes on to follow is not the reply's.
      const bool followed = self->follow_redirects_ && self->head_.status >= 300 && self->head_.status < 400 &&
                            find_header(self->head_.headers, "Location").has_value();
      // With redirects followed, a 302 with Location is passed over and the next status line
      // replaces it; a 304 without Location completes the head.
      if (self->head_.status >= 200 && !followed) self->head_complete_ = true;
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
      self->head_.headers.push_back(
          {std::string(line.substr(0, colon)), std::string(trim_white_space(line.substr(colon + 1)))});
    }
    return size * count;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Exchange*>(user);
    // Hold back the transfer while the page has not taken what arrived, so nothing piles up in memory.
    if (self->buffer_.size() - self->offset_ >= kBufferLimit) {
      // libcurl keeps the refused piece and delivers it again after `read` resumes. The limit is
      // tested before adding, so the buffer can pass it by one piece.
      self->paused_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    self->head_complete_ = true;
    self->buffer_.append(data, size * count);
    return size * count;
  }

  // Runs on the thread driving the exchange, so a slow body source holds up the reply as well.
  // Zero bytes end the upload; a read error aborts the whole transfer.
  static std::size_t on_upload(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Exchange*>(user);
    auto got = self->upload_->read(std::span(reinterpret_cast<std::byte*>(data), size * count));
    if (!got) return CURL_READFUNC_ABORT;
    return *got;
  }

  std::shared_ptr<HttpClient::Shared> shared_;
  CURL* easy_;
  CURLM* multi_;
  bool added_ = false;
  curl_slist* header_list_ = nullptr;
  std::unique_ptr<ByteReader> upload_;
  UpstreamHead head_;
  bool head_complete_ = false;
  bool asked_gzip_ = false;
  bool follow_redirects_ = false;
  bool done_ = false;
  bool paused_ = false;
  CURLcode result_ = CURLE_OK;
  std::string buffer_;
  std::size_t offset_ = 0;
};

}  // namespace

HttpClient::HttpClient(HttpClientSettings settings) : settings_(std::move(settings)) {
  initialise_curl_once();
  shared_ = std::make_shared<Shared>();
  curl_share_setopt(shared_->handle, CURLSHOPT_LOCKFUNC, &lock_shared);
  curl_share_setopt(shared_->handle, CURLSHOPT_UNLOCKFUNC, &unlock_shared);
  // A bare pointer, valid because the record stays at one heap address for as long as anyone uses
  // the share.
  curl_share_setopt(shared_->handle, CURLSHOPT_USERDATA, shared_.get());
  curl_share_setopt(shared_->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(shared_->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

HttpClient::~HttpClient() = default;

Result<UpstreamReply> HttpClient::start(UpstreamRequest request) {
  // On the heap because libcurl holds the object's address for its callbacks; moving the pointer
  // into the reply leaves that address unchanged. If `begin` fails, the exchange is destroyed here
  // and its lane given back.
  auto exchange = std::make_unique<Exchange>(shared_);
  auto head = exchange->begin(std::move(request), settings_);
  if (!head) return head.error();
  return UpstreamReply{std::move(*head), std::move(exchange)};
}

}  // namespace quilmora::server
