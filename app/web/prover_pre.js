// The park prover's worker: proofs asked for before the program is ready wait for it; one runs
// at a time (the page starts a worker for each park it wants proven).
var pending = [];
var ready = false;
function proveNext() {
  while (ready && pending.length) {
    var job = pending.shift();
    Module['_plow_prove'](job.seed, job.difficulty);
  }
}
Module['onRuntimeInitialized'] = function () { ready = true; proveNext(); };
Module['print'] = function (t) { console.log(t); };
Module['printErr'] = function (t) { console.warn(t); };
self.onmessage = function (e) {
  var m = e.data || {};
  pending.push({ seed: Number(m.seed) >>> 0, difficulty: m.difficulty | 0 });
  proveNext();
};
