#pragma once

namespace quillory {

// The tabs of the legal documents page; the order is the tabs' order.
enum class LegalDocumentTab { terms, privacy, openSource };

} // namespace quillory
