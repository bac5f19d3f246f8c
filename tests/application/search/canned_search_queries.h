#pragma once

#include "core/utils/async_gate.h"
#include "infrastructure/repositories/search_queries.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillory::testing {

// Answers every search of the search box with the hits the test set, optionally held until a
// gate opens. Each answer is a copy: GCC 12 moves from a member named in `co_return`.
class CannedSearchQueries final : public SearchQueries {
public:
    std::vector<DialogSearchResult> dialogs;
    std::vector<SnippetSearchResult> snippets;
    // The previews of the hits read from the index, by index row; the reads of them so far, the
    // rows they asked for, and a gate that holds them back.
    QHash<qint64, QString> indexPreviews;
    int previewReads = 0;
    int previewRowsAsked = 0;
    std::shared_ptr<AsyncGate> holdPreviews;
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
    QCoro::Task<std::vector<DialogSearchPreview>> searchDialogPreviews(QString, bool,
                                                                       std::vector<qint64> indexRows) override
    {
        ++previewReads;
        previewRowsAsked += int(indexRows.size());
        std::shared_ptr<AsyncGate> gate = holdPreviews;
        if (gate) {
            co_await gate->wait();
        }
        // Every canned hit that is read from the index gets the preview the test gave it.
        std::vector<DialogSearchPreview> answer;
        for (const DialogSearchResult& hit : dialogs) {
            if (std::find(indexRows.begin(), indexRows.end(), hit.indexRow) != indexRows.end()) {
                answer.push_back({hit.indexRow, hit.dialogId.value_or(QString()), indexPreviews.value(hit.indexRow)});
            }
        }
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
