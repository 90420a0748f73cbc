// node scripts/serve-web.mjs DIR [--host ADDRESS] [--port N]: serves the web build's files, and
// nothing outside DIR, over HTTP. Loopback only unless --host names another address.
//
// A file with a compressed copy beside it (FILE.br, FILE.gz, written by scripts/build-web) is
// sent compressed to a browser that accepts it, with its own type and "Content-Encoding". Every
// answer carries an ETag and "Cache-Control: no-cache": a browser asks again each time and gets
// "304 Not Modified" for what it already holds, so a new build is picked up at once and an
// unchanged one costs no second download.
// Imported, createSite(root, { route, sent }) gives the server without listening: `route(path,
// req, res)` may answer a path first (true when it did), `sent(bytes)` hears each body's size.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

export const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.ico': 'image/x-icon', '.svg': 'image/svg+xml',
};
// Best first: what a browser that accepts both gets.
const encodings = [['br', '.br'], ['gzip', '.gz']];

async function fileOrNull(file) {
  try {
    const s = await stat(file);
    return s.isFile() ? s : null;
  } catch (e) {
    return null;
  }
}

export function createSite(rootDir, { route, sent } = {}) {
  const root = resolve(rootDir);
  return createServer(async (req, res) => {
    let path;
    try {
      path = normalize(decodeURIComponent(new URL(req.url, 'http://localhost').pathname));
    } catch (e) {
      res.writeHead(400); res.end(); return;
    }
    if (route && route(path, req, res)) return;
    const file = join(root, path === sep || path === '/' ? 'index.html' : path);
    if (!file.startsWith(root + sep)) { res.writeHead(403); res.end(); return; }
    const info = await fileOrNull(file);
    if (!info) { res.writeHead(404); res.end(); return; }
    const headers = { 'content-type': types[extname(file)] || 'application/octet-stream',
                      'cache-control': 'no-cache', 'vary': 'accept-encoding' };
    const accepted = String(req.headers['accept-encoding'] || '').split(',')
      .map((e) => e.trim().split(';')[0]);
    let body = file;
    for (const [name, suffix] of encodings) {
      if (!accepted.includes(name)) continue;
      const packed = await fileOrNull(file + suffix);
      // A copy older than its file is left over from another build.
      if (packed && packed.mtimeMs >= info.mtimeMs) {
        body = file + suffix;
        headers['content-encoding'] = name;
        break;
      }
    }
    headers.etag = `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}` +
                   `${headers['content-encoding'] ? '-' + headers['content-encoding'] : ''}"`;
    if (req.headers['if-none-match'] === headers.etag) {
      res.writeHead(304, headers); res.end(); return;
    }
    try {
      const data = await readFile(body);
      headers['content-length'] = data.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : data);
      if (sent && req.method !== 'HEAD') sent(data.length);
    } catch (e) {
      res.writeHead(404); res.end();
    }
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && args[i + 1] ? args[i + 1] : fallback;
  };
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8080'));
  const server = createSite(args[0] && !args[0].startsWith('--') ? args[0] : 'build/web');
  server.listen(port, host, () => {
    const shown = host === '0.0.0.0' ? 'this machine\'s address' : host;
    console.log(`Plowpark is at http://${shown}:${server.address().port}/ (Ctrl+C stops the server)`);
  });
}
