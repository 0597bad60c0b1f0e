#pragma once
// The composition root of the client.

namespace OvyraExtend {

// Installs this client's hooks and services in the layers below. Idempotent; the start
// hook runs it first, and a test that builds the client as the executable does runs it too.
void ComposeClient();

}  // namespace OvyraExtend
