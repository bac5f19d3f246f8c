#pragma once

#include "core/utils/async_gate.h"
#include "infrastructure/repositories/search_queries.h"

#include <memory>
#include <vector>

namespace quillory::testing {

// Answers every search of the search box with the hits the test set, optionally held until a
// gate opens. Each answer is a copy: GCC 12 moves from a member named in `co_return`.
class CannedSearchQueries final : public SearchQueries {
public:
    std::vector<DialogSearchResult> dialogs;
    std::vector<SnippetSearchResult> snippets;
    std::shared_ptr<AsyncGate> hold;

    QCoro::Task<std::vector<DialogSearchResult>>
    searchDialogs(QString, bool, std::optional<QStringList>, std::optional<QString>, bool, SearchCancellation) override
    {
        std::shared_ptr<AsyncGate> gate = hold;
        if (gate) {
            co_await gate->wait();
        }
        std::vector<DialogSearchResult> answer = dialogs;
        co_return answer;
    }
    QCoro::Task<std::vector<SnippetSearchResult>> searchSnippets(QString, bool, bool, SearchCancellation) override
    {
        std::vector<SnippetSearchResult> answer = snippets;
        co_return answer;
    }
    QCoro::Task<std::vector<DialogSearchResult>> searchDialogsByRegex(QRegularExpression, std::optional<QStringList>,
                                                                      std::optional<QString>,
                                                                      SearchCancellation) override
    {
        std::vector<DialogSearchResult> answer = dialogs;
        co_return answer;
    }
    QCoro::Task<std::vector<DialogSearchResult>> searchDialogsByTagIds(QStringList, std::optional<QString>) override
    {
        co_return std::vector<DialogSearchResult>{};
    }
};

} // namespace quillory::testing
