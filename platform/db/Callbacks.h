#pragma once
// An ordered list of callbacks: the layer's events. Handlers run in the order they
// were added; add() returns an id for remove(), so an observer can detach itself.
#include <functional>
#include <utility>
#include <vector>

namespace db {

template <typename... Args>
class CallbackList {
public:
    using Fn = std::function<void(Args...)>;

    int add(Fn fn)
    {
        items_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void remove(int id)
    {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->first == id) {
                items_.erase(it);
                return;
            }
        }
    }
    void clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }

    // Runs a copy of the list, so a handler may add or remove handlers while it runs.
    void operator()(Args... args) const
    {
        if (items_.empty())
            return;
        const auto copia = items_;
        for (const auto &item : copia)
            item.second(args...);
    }

private:
    std::vector<std::pair<int, Fn>> items_;
    int lastId_ = 0;
};

}  // namespace db
