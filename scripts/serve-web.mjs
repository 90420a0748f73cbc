// node scripts/serve-web.mjs DIR [--host ADDRESS] [--port N]: serves the web build's files, and
// nothing outside DIR, over HTTP. Loopback only unless --host names another address.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = process.argv.slice(2);
const root = resolve(args[0] || 'build/web');
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? args[i + 1] : fallback;
};
const host = option('--host', '127.0.0.1');
const port = Number(option('--port', '8080'));
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

const server = createServer(async (req, res) => {
  let path;
  try {
    path = normalize(decodeURIComponent(new URL(req.url, 'http://localhost').pathname));
  } catch (e) {
    res.writeHead(400); res.end(); return;
  }
  const file = join(root, path === sep || path === '/' ? 'index.html' : path);
  if (!file.startsWith(root + sep)) { res.writeHead(403); res.end(); return; }
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream',
                         'cache-control': 'no-cache' });
    res.end(body);
  } catch (e) {
    res.writeHead(404); res.end();
  }
});
server.listen(port, host, () => {
  const shown = host === '0.0.0.0' ? 'this machine\'s address' : host;
  console.log(`Plowpark is at http://${shown}:${server.address().port}/ (Ctrl+C stops the server)`);
});
